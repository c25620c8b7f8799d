// Stand-ins for the overlay's second part that the later parts call: none
// are left, every routine they called is written.
#include "standin_helpers.hpp"
