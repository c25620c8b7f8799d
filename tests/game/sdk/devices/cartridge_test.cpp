// Cartridge access: the handle list, the bus timing per domain, the raw
// transfers and device words, the access lock and the device manager.
#include "zarn/device_registers_testing.hpp"
#include "devices_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/guest_pi_handle.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/sdk/devices/cartridge.hpp"
#include "game/sdk/devices/thread_queues.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/low_memory.hpp"

#include <gtest/gtest.h>

namespace devices_test {
namespace {

namespace sdk = game::sdk;
namespace h = game::guest_pi_handle;
namespace req = game::pi_io_request;

constexpr u32 handle_a = records_at;
constexpr u32 handle_b = records_at + 0x100;
constexpr u32 domain_record = records_at + 0x200;
constexpr u32 minus_one = 0xFFFFFFFFu;

struct Timing {
    u8 type, latency, page_size, release, pulse_width;
};

void put_timing(DeviceMachine& m, u32 at, Timing t) {
    m.put_u8(at + h::type, t.type);
    m.put_u8(at + h::latency, t.latency);
    m.put_u8(at + h::page_size, t.page_size);
    m.put_u8(at + h::release, t.release);
    m.put_u8(at + h::pulse_width, t.pulse_width);
}

// A handle on the given domain whose record the domain settings point at.
void put_handle(DeviceMachine& m, u32 at, u8 domain, u32 base, Timing timing) {
    put_timing(m, at, timing);
    m.put_u8(at + h::domain, domain);
    m.put_u32(at + h::base, base);
    m.put_u32(sdk::pi_domain_settings + 4u * domain, domain_record);
}

u32 handle_dma(DeviceMachine& m, u32 handle, u32 direction, u32 device, u32 memory, u32 length) {
    return m.call(func_8002A510, {handle, direction, device, memory, length});
}

TEST(CartridgeHandles, LinkingPutsEachHandleAtTheHead) {
    DeviceMachine m;
    m.put_u32(handle_a + h::next, 0xDEADBEEF);
    m.set_reg(guest::v0, 0x5A5A);
    EXPECT_EQ(m.call(func_8002A7A0, {handle_a}), 0u);
    EXPECT_EQ(m.call(func_8002A7A0, {handle_b}), 0u);
    EXPECT_EQ(m.u32_at(sdk::pi_handle_list), handle_b);
    EXPECT_EQ(m.u32_at(handle_b + h::next), handle_a);
    EXPECT_EQ(m.u32_at(handle_a + h::next), 0u);
    // The restore entry gets what the disable entry left in v0.
    EXPECT_EQ(m.trace(), (std::vector<std::string>{"disable", "restore", "disable", "restore"}));
    EXPECT_EQ(m.calls_named("restore")[0].args[0], 0x5A5Au);
}

struct DirectionCase {
    u32 direction;
    u32 result;
    std::optional<u32> to_memory; // length register values
    std::optional<u32> to_device;
};

TEST(CartridgeHandles, DmaProgramsTheLengthRegisterOfItsDirectionOnly) {
    const DirectionCase cases[] = {
        {0, 0, 0x1FF, std::nullopt}, {1, 0, std::nullopt, 0x1FF}, {2, minus_one, std::nullopt, std::nullopt}};
    for (const DirectionCase& c : cases) {
        DeviceMachine m;
        const Timing same{3, 1, 2, 3, 4};
        put_handle(m, handle_a, 0, 0xB0000000u, same);
        put_timing(m, domain_record, same);
        EXPECT_EQ(handle_dma(m, handle_a, c.direction, 0x1234, 0x80300000u, 0x200), c.result) << c.direction;
        EXPECT_EQ(written(sdk::pi_memory_address), 0x00300000u);
        EXPECT_EQ(written(sdk::pi_device_address), 0x10001234u);
        EXPECT_EQ(written(sdk::pi_length_to_memory), c.to_memory) << c.direction;
        EXPECT_EQ(written(sdk::pi_length_to_device), c.to_device) << c.direction;
        EXPECT_EQ(written_registers().size(), c.direction < 2 ? 3u : 2u);
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    }
}

TEST(CartridgeHandles, TimingOfADomainChangesOnlyForAnotherDeviceType) {
    DeviceMachine m;
    put_handle(m, handle_a, 1, 0xA8000000u, {5, 0x40, 0x07, 0x02, 0x12});
    put_timing(m, domain_record, {5, 0x11, 0x22, 0x33, 0x44});
    handle_dma(m, handle_a, 0, 0, 0x80300000u, 4);
    EXPECT_EQ(written_registers().size(), 3u) << "same type: no timing register";

    zarn::reset_device_registers();
    put_timing(m, domain_record, {7, 0x40, 0x22, 0x02, 0x44});
    handle_dma(m, handle_a, 0, 0, 0x80300000u, 4);
    // Domain 1's registers, for the bytes that differ.
    EXPECT_EQ(written(0xA4600024u), std::nullopt);
    EXPECT_EQ(written(0xA4600028u), 0x12u);
    EXPECT_EQ(written(0xA460002Cu), 0x07u);
    EXPECT_EQ(written(0xA4600030u), std::nullopt);
    EXPECT_EQ(written(0xA4600018u), std::nullopt);
    EXPECT_EQ(m.bytes_at(domain_record + h::type, 5), (std::vector<u8>{5, 0x40, 0x07, 0x02, 0x12}));
    EXPECT_EQ(written_registers(), (std::vector<u32>{0x0460002Cu, 0x04600028u, 0x04600000u, 0x04600004u, 0x0460000Cu}));
}

TEST(CartridgeHandles, TimingRecordsTakeWhatTheRegistersHold) {
    DeviceMachine m;
    const u32 values[8] = {0x40, 0x12, 0x07, 0x03, 0x80, 0x34, 0x0F, 0x02};
    for (u32 i = 0; i < 8; i++) {
        zarn::device_set_register(0xA4600014u + 4 * i, 0x100 | values[i]);
    }
    m.call(func_800363E0);
    // Type, latency, page size, release, pulse width.
    EXPECT_EQ(m.bytes_at(sdk::pi_domain1_record + 4, 5), (std::vector<u8>{7, 0x40, 0x07, 0x03, 0x12}));
    EXPECT_EQ(m.bytes_at(sdk::pi_domain2_record + 4, 5), (std::vector<u8>{7, 0x80, 0x0F, 0x02, 0x34}));
}

TEST(CartridgeTransfers, PlainDmaAddressesTheRomBase) {
    DeviceMachine m;
    m.put_u32(zarn::low_memory::rom_base, 0xB0000000u);
    EXPECT_EQ(m.call(func_80037180, {1, 0x4C160, 0x800E1B90u, 0x1000}), 0u);
    EXPECT_EQ(written(sdk::pi_device_address), 0x1004C160u);
    EXPECT_EQ(written(sdk::pi_memory_address), 0x000E1B90u);
    EXPECT_EQ(written(sdk::pi_length_to_device), 0xFFFu);
    EXPECT_EQ(m.call(func_80037180, {7, 0, 0x800E1B90u, 0x1000}), minus_one);
}

TEST(CartridgeTransfers, DeviceWordsGoThroughTheHandlesBase) {
    DeviceMachine m;
    const Timing same{2, 1, 1, 1, 1};
    put_handle(m, handle_a, 0, 0x05000000u, same);
    put_timing(m, domain_record, same);
    EXPECT_EQ(m.call(func_800373E0, {handle_a, 0x510, 0xCAFEF00D}), 0u);
    EXPECT_EQ(written(0xA5000510u), 0xCAFEF00Du);
    EXPECT_EQ(m.call(func_80037270, {handle_a, 0x510, records_at + 0x300}), 0u);
    EXPECT_EQ(m.u32_at(records_at + 0x300), 0xCAFEF00Du);

    // A base of 0 reaches RDRAM's uncached view, which is guest memory.
    m.put_u32(handle_a + h::base, 0);
    m.put_u32(0x80001000u, 0x13572468u);
    m.call(func_80037270, {handle_a, 0x1000, records_at + 0x300});
    EXPECT_EQ(m.u32_at(records_at + 0x300), 0x13572468u);
}

TEST(CartridgeManager, CommandQueueIsKnownOnlyWhileTheManagerRuns) {
    DeviceMachine m;
    m.put_u32(sdk::pi_manager + sdk::pi_manager_commands, 0x8009A000u);
    EXPECT_EQ(m.call(func_80037250), 0u);
    m.put_u32(sdk::pi_manager + sdk::pi_manager_active, 1);
    EXPECT_EQ(m.call(func_80037250), 0x8009A000u);
}

TEST(CartridgeAccess, LockIsCreatedOnFirstUseAndHeldByOneMessage) {
    DeviceMachine m;
    m.call(func_8002AD84);
    EXPECT_EQ(m.u32_at(sdk::pi_access_ready), 1u);
    EXPECT_EQ(m.trace(), (std::vector<std::string>{"create queue", "send", "receive"}));
    EXPECT_EQ(m.calls_named("create queue")[0].args, (std::vector<u32>{0x8009B0A8u, 0x80084E90u, 1}));
    EXPECT_TRUE(m.messages(sdk::pi_access_queue).empty());
    m.call(func_8002ADF0);
    EXPECT_EQ(m.messages(sdk::pi_access_queue), (std::vector<u32>{0}));
    world().calls.clear();
    m.call(func_8002AD84);
    EXPECT_EQ(m.trace(), (std::vector<std::string>{"receive"}));
    // Held: a second taker would wait.
    EXPECT_THROW(m.call(func_8002AD84), Stopped);
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST(CartridgeAccess, EagerCreationLeavesTheLockFree) {
    DeviceMachine m;
    m.call(func_8002AD30);
    EXPECT_EQ(m.u32_at(sdk::pi_access_ready), 1u);
    EXPECT_EQ(m.messages(sdk::pi_access_queue), (std::vector<u32>{0}));
}

// ---- The device manager ----

constexpr u32 commands = records_at + 0x400;
constexpr u32 events = records_at + 0x440;
constexpr u32 access = records_at + 0x480;
constexpr u32 reply = records_at + 0x4C0;
constexpr u32 requests = records_at + 0x500;
constexpr u32 dma_routine = 0x80200000u;
constexpr u32 handle_dma_routine = 0x80200100u;

struct Transfer {
    std::string routine;
    std::vector<u32> args;
};
std::vector<Transfer>& transfers() {
    static std::vector<Transfer> t;
    return t;
}
u32 transfer_result = 0;

u32 arg(const guest_context* ctx, unsigned reg) {
    return guest::reg_u32(ctx, reg);
}

void fake_dma(std::uint8_t*, guest_context* ctx) {
    transfers().push_back(
        {"dma", {arg(ctx, guest::a0), arg(ctx, guest::a1), arg(ctx, guest::a2), arg(ctx, guest::a3)}});
    guest::set_reg(ctx, guest::v0, transfer_result);
}

class Manager : public ::testing::Test {
protected:
    void SetUp() override {
        transfers().clear();
        transfer_result = 0;
        zarn::init_function_map();
        zarn::set_function(dma_routine, fake_dma);
        zarn::set_function(handle_dma_routine, fake_handle_dma);
        m.make_queue(commands, 8);
        m.make_queue(events, 8);
        m.make_queue(access, 1);
        m.make_queue(reply, 8);
        m.post(access, 0);
        m.put_u32(sdk::pi_manager + sdk::pi_manager_active, 1);
        m.put_u32(sdk::pi_manager + sdk::pi_manager_commands, commands);
        m.put_u32(sdk::pi_manager + sdk::pi_manager_events, events);
        m.put_u32(sdk::pi_manager + sdk::pi_manager_access, access);
        m.put_u32(sdk::pi_manager + sdk::pi_manager_dma, dma_routine);
        m.put_u32(sdk::pi_manager + sdk::pi_manager_handle_dma, handle_dma_routine);
    }
    void TearDown() override { zarn::init_function_map(); }

    u32 request(u32 index, u16 kind, u32 handle = 0) {
        const u32 r = requests + 0x20 * index;
        m.put_u16(r + req::kind, kind);
        m.put_u32(r + req::reply_queue, reply);
        m.put_u32(r + req::memory, 0x80300000u + index);
        m.put_u32(r + req::device, 0x1000 + index);
        m.put_u32(r + req::length, 0x40 + index);
        m.put_u32(r + req::handle, handle);
        m.post(commands, r);
        return r;
    }

    void run() {
        EXPECT_THROW(m.call(func_8002A970, {sdk::pi_manager}), Stopped);
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    }

    static void fake_handle_dma(std::uint8_t* rdram, guest_context* ctx) {
        const u32 sp = arg(ctx, guest::sp);
        transfers().push_back({"handle dma",
                               {arg(ctx, guest::a0), arg(ctx, guest::a1), arg(ctx, guest::a2), arg(ctx, guest::a3),
                                guest::read_u32(rdram, sp + 0x10)}});
        guest::set_reg(ctx, guest::v0, transfer_result);
    }

    DeviceMachine m;
};

TEST_F(Manager, ServesEachKindAndWaitsForTheCompletionOfWhatItStarted) {
    const u32 r0 = request(0, req::kind_reply);
    const u32 r1 = request(1, req::kind_read);
    const u32 r2 = request(2, req::kind_write);
    const u32 r3 = request(3, req::kind_handle_read, handle_a);
    const u32 r4 = request(4, req::kind_handle_write, handle_a);
    request(5, 13);
    request(6, 14);
    for (int i = 0; i < 4; i++) {
        m.post(events, 0x100 + i);
    }
    run();

    ASSERT_EQ(transfers().size(), 4u);
    EXPECT_EQ(transfers()[0].args, (std::vector<u32>{0, 0x1001, 0x80300001u, 0x41}));
    EXPECT_EQ(transfers()[1].args, (std::vector<u32>{1, 0x1002, 0x80300002u, 0x42}));
    EXPECT_EQ(transfers()[2].routine, "handle dma");
    EXPECT_EQ(transfers()[2].args, (std::vector<u32>{handle_a, 0, 0x1003, 0x80300003u, 0x43}));
    EXPECT_EQ(transfers()[3].args, (std::vector<u32>{handle_a, 1, 0x1004, 0x80300004u, 0x44}));
    EXPECT_EQ(m.messages(reply), (std::vector<u32>{r0, r1, r2, r3, r4}));
    EXPECT_TRUE(m.messages(events).empty());
    EXPECT_EQ(m.messages(access), (std::vector<u32>{0}));
}

TEST_F(Manager, AFailedStartKeepsTheLockAndSendsNoReply) {
    transfer_result = minus_one;
    request(0, req::kind_read);
    m.post(events, 0x100);
    run();
    EXPECT_EQ(transfers().size(), 1u);
    EXPECT_TRUE(m.messages(reply).empty());
    EXPECT_EQ(m.messages(events), (std::vector<u32>{0x100}));
    EXPECT_TRUE(m.messages(access).empty());
}

// A disk-drive handle: type 2, transfer record and two block records.
void put_disk(DeviceMachine& m, u32 command, u16 mode, u16 block_number) {
    const Timing same{h::type_disk_drive, 1, 1, 1, 1};
    put_handle(m, handle_a, 1, 0x05000000u, same);
    put_timing(m, domain_record, same);
    m.put_u32(handle_a + h::transfer_command, command);
    m.put_u16(handle_a + h::transfer_mode, mode);
    m.put_u16(handle_a + h::block_number, block_number);
    m.put_u32(handle_a + h::control_shadow, 0x00050000u);
    for (u32 b = 0; b < 2; b++) {
        const u32 record = handle_a + h::blocks + h::block_size * b;
        m.put_u32(record + h::block_memory, 0x80310000u);
        m.put_u32(record + h::block_sector_size, 0xE8);
    }
}

TEST_F(Manager, DiskReadOfModeTwoAnswersTwiceForOneRequest) {
    put_disk(m, 0, 2, 1);
    const u32 r = request(0, req::kind_read, handle_a);
    m.post(events, 0x100);
    m.post(events, 0x101);
    m.put_u32(sdk::global_interrupt_mask, 0xFFFFFFFFu);
    run();

    EXPECT_TRUE(transfers().empty());
    EXPECT_EQ(m.u32_at(handle_a + h::sector_number), minus_one);
    const u32 block1 = handle_a + h::blocks + h::block_size;
    EXPECT_EQ(m.u32_at(block1 + h::block_memory), 0x80310000u - 0xE8);
    EXPECT_EQ(m.u32_at(handle_a + h::blocks + h::block_memory), 0x80310000u);
    EXPECT_EQ(written(0xA5000510u), 0x80050000u);
    EXPECT_EQ(m.messages(reply), (std::vector<u32>{r, r}));
    EXPECT_TRUE(m.messages(events).empty());
    EXPECT_EQ(m.messages(access), (std::vector<u32>{0}));
    // The drive's interrupt is masked for the transfer; bits 0 and 10 stay.
    EXPECT_EQ(m.u32_at(sdk::global_interrupt_mask), 0xFFEFFFFFu);
}

TEST_F(Manager, DiskErrorTwentyNineResetsTheDriveAndAnswersOnce) {
    put_disk(m, 0, 2, 0);
    const u32 block0 = handle_a + h::blocks;
    m.put_u32(block0 + h::block_error, 29);
    zarn::device_set_register(0xA5000508u, 0x02000000u);
    m.put_u32(sdk::global_interrupt_mask, 0xFFFFFFFFu);
    const u32 r = request(0, req::kind_read, handle_a);
    m.post(events, 0x100);
    m.post(events, 0x101);
    run();

    EXPECT_EQ(m.u32_at(block0 + h::block_error), 4u);
    EXPECT_EQ(m.u32_at(block0 + h::block_memory), 0x80310000u - 0xE8);
    EXPECT_EQ(written(game::sdk::pi_status), 2u);
    EXPECT_EQ(m.u32_at(sdk::global_interrupt_mask), 0xFFFFFFFFu);
    std::vector<u32> control;
    for (const zarn::DeviceWrite& w : zarn::recent_device_writes()) {
        if (w.address == 0x05000510u) {
            control.push_back(w.value);
        }
    }
    EXPECT_EQ(control, (std::vector<u32>{0x80050000u, 0x10050000u, 0x00050000u, 0x01050000u}));
    // The second block is not read after an error; the unused event stays queued.
    EXPECT_EQ(m.messages(reply), (std::vector<u32>{r}));
    EXPECT_EQ(m.messages(events), (std::vector<u32>{0x101}));
}

} // namespace
} // namespace devices_test
