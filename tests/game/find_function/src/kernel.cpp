// func_80000460(rdram, ctx); is a call, not a definition.
void func_80000450(uint8_t* rdram, guest_context* ctx) {
    func_80000460(rdram, ctx);
}

void func_80000460(uint8_t* rdram, guest_context* ctx) {}
