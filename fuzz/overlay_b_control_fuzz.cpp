// The computer player over random actors and control records: 600 frames of
// the control step for the four actors, with handler 0 running the decision
// driver and every other handler handing straight back to it. No input may
// trap or fault; a run ends where an actor is left with a handler index
// outside the control table, as the control step would end the program.
#include "fuzz_seeds.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/math.hpp"
#include "guest_machine.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 frames = 600;
constexpr u32 handler_base = 0x80480000u;
constexpr u32 profile_base = 0x80420000u;
constexpr u32 profile_size = 0x40;

// The bytes of an input, read in turn; zeros once they run out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    u8 byte() { return at_ < size_ ? data_[at_++] : 0; }
    u16 half() { return static_cast<u16>((byte() << 8) | byte()); }
    u32 word() { return (static_cast<u32>(half()) << 16) | half(); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

zarn::test::GuestMachine& machine() {
    static zarn::test::GuestMachine guest;
    return guest;
}

// Handler 0 runs the decision driver; every other handler hands back to it.
void handler_zero(std::uint8_t* rdram, guest_context* ctx) {
    guest::call(rdram, ctx, func_800FB240);
}
void hand_back(std::uint8_t* rdram, guest_context* ctx) {
    guest::call(rdram, ctx, func_8010AB14, {0});
}

// A handler index outside the table: the next control step of that actor
// ends the program with its message, so this input's run ends here. The
// target's weighted draw tables are all zero, so no entry's threshold
// reaches a draw: the draw runs on past the table's end into the control
// table and takes a handler address's high half as the index.
bool index_in_table(const std::uint8_t* rdram, u32 i) {
    const auto index = static_cast<std::int16_t>(guest::read_u16(rdram, rec::at(i) + rec::handler));
    return index >= 0 && index < cc::control_table_length;
}

zarn::fuzz::Seeds seeds() {
    std::string calm(600, '\0');
    std::string busy(600, '\x5A');
    std::string mixed;
    for (int k = 0; k < 600; k++) {
        mixed.push_back(static_cast<char>((k * 37 + 11) & 0xFF));
    }
    return {calm, busy, mixed};
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarn::test::GuestMachine& g = machine();
    std::uint8_t* rdram = g.rdram();
    guest::fill_guest(rdram, 0x80000000u, 0, 0x800000);
    g.reset_context();
    for (u32 n = 0; n < static_cast<u32>(cc::control_table_length); n++) {
        const u32 address = handler_base + 8 * n;
        g.put_u32(cc::control_handler(n), address);
        zarn::set_function(address, n == 0 ? handler_zero : hand_back);
    }
    Reader in(data, size);
    g.put_u32(game::sdk::random_seed, in.word() | 1);
    g.call(func_8013B3C8, {10});
    g.put_u32(0x8008DC00u, in.word());
    g.put_u32(0x8009EE18u, in.word());
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        // The structure stays as the game keeps it: the record's own index,
        // links to actors in play, its profile.
        g.put_u8(a + actor::index, static_cast<u8>(i));
        g.put_u16(a + actor::pad_index, (in.byte() & 0x80) != 0 && i > 1 ? 0xFFFF : static_cast<u16>(i));
        g.put_u8(a + actor::linked_index, static_cast<u8>(in.byte() & 3));
        g.put_u8(a + actor::second_link_index, static_cast<u8>(in.byte() & 3));
        g.put_u32(a + actor::profile_record, profile_base + profile_size * i);
        for (u32 k = 0; k < profile_size; k += 4) {
            g.put_u32(profile_base + profile_size * i + k, in.word());
        }
        // Half the actors stand, where the decisions run.
        const u8 state = in.byte();
        g.put_u16(a + actor::state_id, static_cast<u16>((state & 1) != 0 ? 1 : state));
        g.put_u16(a + actor::sub_step, static_cast<u16>(in.byte() & 15));
        for (u32 field = actor::gauge; field < actor::anim_list_ptr; field += 2) {
            g.put_u16(a + field, in.half());
        }
        for (u32 field = actor::status_bits; field < actor::quarter_test_bits + 4; field += 2) {
            g.put_u16(a + field, in.half());
        }
        g.put_u32(a + actor::facing, in.word());
        for (u32 k = 0; k < 3; k++) {
            g.put_u32(a + actor::base_position + 4 * k, in.word());
        }
        const u32 c = rec::at(i);
        for (u32 field = rec::level; field < rec::size; field += 2) {
            g.put_u16(c + field, in.half());
        }
        g.put_u16(c + rec::handler, static_cast<u16>(in.byte() % cc::control_table_length));
        g.put_u16(cc::profile_id(i), in.half());
        g.put_u16(cc::profile_value_20(i), in.half());
    }
    for (u32 frame = 0; frame < frames; frame++) {
        for (u32 i = 0; i < actor::count; i++) {
            if (static_cast<std::int16_t>(g.u16_at(actor::at(i) + actor::pad_index)) == actor::no_pad) {
                continue;
            }
            g.call(func_800FA644, {i});
            if (!index_in_table(rdram, i)) {
                return 0;
            }
        }
    }
    return 0;
}
