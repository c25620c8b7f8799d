// Gives one address two empty functions, told apart by suffix.
void func_800F63D0_s4(uint8_t* rdram, guest_context* ctx) {}

void func_800F63D0_s9(uint8_t* rdram, guest_context* ctx) {}
