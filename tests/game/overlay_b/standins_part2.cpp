// Stand-ins for the overlay's second part that the other parts call: none
// are left, every routine they call is written.
#include "standin_helpers.hpp"
