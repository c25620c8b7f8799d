#pragma once

// The animation files and game data that posing a character needs, shared by
// every guest machine whose tests run the game's animation code: key frames
// and files in the game's packed form, the skeleton, bodies and pose
// constants, the asset archive's tables and the game's own animation set-up.

#include "guest_machine.hpp"
#include "zarn/guest.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace animation_test {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;

inline constexpr u32 asset_tables_at = 0x80600000;
inline constexpr u32 vertices_at = 0x80700000;
inline constexpr u32 group_offsets_at = 0x80730000;
inline constexpr u32 descriptor_count = 4671;
inline constexpr u32 descriptor_size = 36;

// One joint of a key frame: rotation steps (10 bits each) and an optional
// position, absolute (magnitudes of 10, 10 and 9 bits) or a delta (7 bits each).
struct JointKey {
    enum class Position { none, absolute, delta };
    u32 rx = 0, ry = 0, rz = 0;
    Position kind = Position::none;
    s32 x = 0, y = 0, z = 0;
};
using KeyFrame = std::array<JointKey, 19>; // joints 1 to 19

std::vector<u8> encode_joint(const JointKey& key);
// The joints' bytes, at most one 98-byte piece.
std::vector<u8> encode_key_frame(const KeyFrame& frame);
// A key frame whose joints all carry rotation (base, base + 1, base + 2) and,
// for joints attached to the root, the absolute position (base, 0, 0).
KeyFrame simple_key_frame(u32 base);

// A file: head halfwords, then the pieces, each padded to 98 bytes except the
// last, which keeps last_size bytes (98 when 0).
std::vector<u8> animation_file(u16 timing, s16 frames, const std::vector<KeyFrame>& pieces, u32 last_size = 0);

// The skeleton every test uses: joint 1 on the root, joint 2 on joint 1,
// joint 3 on joint 2, joints 4 to 19 on joint 1; pivot j = (j, -j).
inline constexpr std::array<s32, 20> parent_table = {0, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The pose builder's constants, the skeleton and the four bodies (part 0 the
// root, parts 1 to 19 its children, two vertices each); the sine and cosine
// constants are the machine's own.
void place_pose_data(zarn::test::GuestMachine& m);

// The asset archive's offset and size tables in guest memory for these files
// (by asset id), each file handed to put_rom at its ROM address; returns the
// ROM start of every file.
std::map<u32, u32> place_archive(zarn::test::GuestMachine& m, const std::map<u32, std::vector<u8>>& files,
                                 const std::function<void(u32, const std::vector<u8>&)>& put_rom);

// The game's animation set-up over the archive: the head table, the
// descriptor table, the stream slots, every slot at scale setting 0x80.
void run_animation_set_up(zarn::test::GuestMachine& m);

} // namespace animation_test
