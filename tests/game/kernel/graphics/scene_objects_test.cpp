// Scene objects, draw nodes and the object table; the matrix, view, sort and
// lighting passes; the kernel's product, arc tangents and absolute values.
#include "graphics_world.hpp"
#include "lit_objects.hpp"

#include "../../sdk/sdk_fixture.hpp"

#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

namespace graphics_test {
namespace {

namespace gfx = game::graphics;
namespace node = game::draw_node;
namespace obj = game::scene_object;
namespace vtx = game::scene_vertex;
using sdk_test::bits;
using sdk_test::put_f64;

// The tests build objects and draw nodes in guest memory, run one kernel pass on them and read the
// fields back. An object heads a chain of nodes, and the object table holds the address of each
// object's first node. The world-matrix and lighting passes get a root object and follow its child
// and sibling links. The view and sort passes get no object and work on those that were added to
// the table. Constants that a routine reads from guest memory must be placed before it is called.
constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The move sits in elements 12 to 14, as points are row vectors here. In a product the left factor
// is therefore applied first.
Matrix translation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}
// Each word gets its own NaN pattern, starting from exactly 0x7FC0BAD0. A field left unwritten
// then shows as non-zero, and as a float it equals nothing. The size is taken in steps of 4 bytes.
void spoil(GraphicsWorld& m, u32 address, u32 size) {
    for (u32 k = 0; k < size; k += 4) {
        m.put_u32(address + k, 0x7FC0BAD0u + k);
    }
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { m.start_up(); }
    GraphicsWorld m;
};

// ---- Objects and nodes ----

TEST_F(SceneTest, NewObjectIsUnlinkedUndrawnAndPlaced) {
    const u32 s = m.object(0);
    // Spoiling first makes the zeros below prove that the call wrote them, rather than that the
    // memory was clear already.
    spoil(m, s, obj::size);
    m.call(func_80001740, {s, 0x85, bits(1.5f), bits(-2.0f), bits(8.0f)});
    for (u32 field :
         {obj::parent, obj::first_child, obj::next_sibling, obj::vertices, obj::display_list, obj::first_node}) {
        EXPECT_EQ(m.u32_at(s + field), 0u) << field;
    }
    EXPECT_EQ(m.u8_at(s + obj::draw_class), 0x85u);
    EXPECT_EQ(m.u8_at(s + obj::no_colour), 0u);
    EXPECT_EQ(m.u8_at(s + obj::colour_slot), 0u);
    EXPECT_EQ(matrix_at(m, s + obj::local_matrix), translation(1.5f, -2.0f, 8.0f));
    EXPECT_EQ(matrix_at(m, s + obj::world_matrix), identity);
    EXPECT_EQ(matrix_at(m, s + obj::view_matrix), identity);
}

TEST_F(SceneTest, NodesComeFromThePoolClearedAndChainInOrder) {
    const u32 pool = m.u32_at(gfx::draw_node_pool);
    // Three nodes are spoiled because the test takes three from the pool.
    spoil(m, pool, 3 * node::size);
    const u32 s = m.object(0);
    m.call(func_80001740, {s, 0, 0, 0, 0});
    m.put_u32(s + obj::display_list, lists_at);
    m.call(func_80001814, {s, 0});
    const u32 first = m.node_of(s);
    EXPECT_EQ(first, pool);
    EXPECT_EQ(m.u32_at(first + node::object), s);
    EXPECT_EQ(m.u32_at(first + node::next), 0u);
    EXPECT_EQ(m.u32_at(first + node::display_list), lists_at);
    for (u32 field : {node::type, node::depth_bias, node::vertex_buffer}) {
        EXPECT_EQ(m.u32_at(first + field), 0u) << field;
    }
    EXPECT_EQ(m.u32_at(first + node::vertex_count), 0u); // both halfwords
    // The second call keeps the node.
    m.call(func_80001814, {s, 0});
    EXPECT_EQ(m.node_of(s), first);

    // One call appends at the end of the chain and the other inserts at its front. Nodes leave the
    // pool in order of the calls, so the chain ends up as third, first, second.
    const u32 tail = m.call(func_80001874, {s});
    const u32 head = m.call(func_800018C8, {s});
    EXPECT_EQ(tail, pool + node::size);
    EXPECT_EQ(head, pool + 2 * node::size);
    // A count of 3 after four calls confirms that the repeated func_80001814 took no new node.
    EXPECT_EQ(m.u16_at(gfx::node_count), 3u);
    EXPECT_EQ(m.node_of(s), head);
    EXPECT_EQ(m.u32_at(head + node::next), first);
    EXPECT_EQ(m.u32_at(first + node::next), tail);
    EXPECT_EQ(m.u32_at(tail + node::next), 0u);
    EXPECT_EQ(m.u32_at(tail + node::object), s);
    EXPECT_EQ(m.u32_at(head + node::object), s);
}

TEST_F(SceneTest, ObjectTableTakesEachFirstNodeOnce) {
    const u32 a = m.add_object(0, 0);
    const u32 b = m.add_object(0, 0);
    EXPECT_EQ(m.u16_at(gfx::object_count), 2u);
    // Both objects are in the table already, as the count of 2 shows, so these repeated calls must
    // add nothing.
    m.call(func_800017AC, {a});
    m.call(func_800017AC, {b});
    EXPECT_EQ(m.u16_at(gfx::object_count), 2u);
    EXPECT_EQ(m.u32_at(gfx::object_table), m.node_of(a));
    EXPECT_EQ(m.u32_at(gfx::object_table + 4), m.node_of(b));
}

TEST_F(SceneTest, NodeCentreIsTheScaledMeanOfTheVertices) {
    const u32 s = m.object(0);
    m.call(func_80001740, {s, 0, 0, 0, 0});
    const std::int16_t positions[3][3] = {{10, -20, 30}, {20, 0, -10}, {-3, 5, 1}};
    // Positions are three signed halfwords at the start of each vertex, stored through an unsigned
    // cast that keeps their bits.
    for (u32 i = 0; i < 3; i++) {
        for (u32 c = 0; c < 3; c++) {
            m.put_u16(vertices_at + vtx::size * i + 2 * c, static_cast<u16>(positions[i][c]));
        }
    }
    put_f64(m, gfx::centre_scale, 1.0);
    // Without vertex data the centre is left alone.
    m.call(func_80001814, {s, 3});
    // 42 is a marker: it survives only if the centre is not written while the object has no vertex
    // data.
    m.put_f32(m.node_of(s) + node::centre, 42.0f);
    m.call(func_8000195C, {s});
    EXPECT_EQ(m.f32_at(m.node_of(s) + node::centre), 42.0f);

    m.put_u32(s + obj::vertices, vertices_at);
    const u32 second = m.call(func_80001874, {s});
    m.call(func_8000195C, {s});
    // The call covers the whole chain, not just the first node. The means are 27 / 3 = 9, -15 / 3
    // = -5 and 21 / 3 = 7.
    for (u32 n : {m.node_of(s), second}) {
        EXPECT_EQ(m.f32_at(n + node::centre), 9.0f);
        EXPECT_EQ(m.f32_at(n + node::centre + 4), -5.0f);
        EXPECT_EQ(m.f32_at(n + node::centre + 8), 7.0f);
    }
    put_f64(m, gfx::centre_scale, 2.0);
    // The node is kept but its centre is worked out again: the mean of the first two vertices is
    // (15, -10, 10), which doubles to (30, -20, 20).
    m.call(func_80001814, {s, 2}); // first two vertices, scale 2
    EXPECT_EQ(m.f32_at(m.node_of(s) + node::centre), 30.0f);
    EXPECT_EQ(m.f32_at(m.node_of(s) + node::centre + 4), -20.0f);
    EXPECT_EQ(m.f32_at(m.node_of(s) + node::centre + 8), 20.0f);
    // A count of zero must give a centre of 0, not the NaN that dividing 0 by 0 would leave.
    m.call(func_80001814, {s, 0});
    EXPECT_EQ(m.f32_at(m.node_of(s) + node::centre), 0.0f);
}

// ---- Matrix passes ----

TEST_F(SceneTest, WorldMatricesApplyLocalBeforeTheParentsWorld) {
    const u32 root = m.object(0);
    const u32 child = m.object(1);
    const u32 grandchild = m.object(2);
    const u32 sibling = m.object(3);
    for (u32 s : {root, child, grandchild, sibling}) {
        m.call(func_80001740, {s, 0, 0, 0, 0});
        // With the world matrices spoiled, the single call on the root has to write all four for
        // the checks to pass.
        spoil(m, s + obj::world_matrix, 64);
    }
    put_matrix(m, root + obj::local_matrix, translation(1, 2, 3));
    put_matrix(m, child + obj::local_matrix, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    put_matrix(m, grandchild + obj::local_matrix, translation(1, 0, 0));
    put_matrix(m, sibling + obj::local_matrix, translation(0, 0, -4));
    m.put_u32(root + obj::first_child, child);
    m.put_u32(root + obj::next_sibling, sibling);
    m.put_u32(child + obj::parent, root);
    m.put_u32(child + obj::first_child, grandchild);
    m.put_u32(grandchild + obj::parent, child);
    m.call(func_80002568, {root});

    EXPECT_EQ(matrix_at(m, root + obj::world_matrix), translation(1, 2, 3));
    // The child's scaling comes first and the root's move after it, so the move stays (1, 2, 3).
    // The opposite order would double it to (2, 4, 6).
    EXPECT_EQ(matrix_at(m, child + obj::world_matrix), (Matrix{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}));
    // The grandchild's move of 1 along x is doubled by the child and then shifted by the root: 1 x
    // 2 + 1 = 3.
    EXPECT_EQ(matrix_at(m, grandchild + obj::world_matrix), (Matrix{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 2, 3, 1}));
    // The sibling has no parent, so the root's move must not reach it although the walk gets there
    // through the root.
    EXPECT_EQ(matrix_at(m, sibling + obj::world_matrix), translation(0, 0, -4));
}

TEST_F(SceneTest, ProductAndCameraMatrix) {
    Matrix a;
    Matrix b;
    for (int k = 0; k < 16; k++) {
        // The elements are small multiples of 0.5 and 0.25, so every product and sum is exact in a
        // float and the results can be compared for equality.
        a[k] = static_cast<float>(k % 5) - 1.5f;
        b[k] = static_cast<float>((3 * k) % 7) * 0.25f;
    }
    put_matrix(m, scratch_at, a);
    put_matrix(m, scratch_at + 64, b);
    m.call(func_80002048, {scratch_at, scratch_at + 64, scratch_at + 128});
    const Matrix product = matrix_at(m, scratch_at + 128);
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            double expected = 0;
            for (int k = 0; k < 4; k++) {
                expected += static_cast<double>(a[4 * i + k]) * b[4 * k + j];
            }
            EXPECT_EQ(product[4 * i + j], static_cast<float>(expected)) << i << "," << j;
        }
    }
    // Camera = a2 x a1.
    m.call(func_800016A8, {0, scratch_at, scratch_at + 64});
    // The product routine was checked against plain arithmetic just above, so it can serve as the
    // reference for the camera matrix.
    m.call(func_80002048, {scratch_at + 64, scratch_at, scratch_at + 192});
    EXPECT_EQ(matrix_at(m, gfx::camera_matrix), matrix_at(m, scratch_at + 192));
}

TEST_F(SceneTest, ViewPassGivesViewCentresAndDepthKeys) {
    const u32 seen = m.add_object(0, 0);
    // Two kinds of object are to be passed over by the view transform: one with draw class 0x80
    // and one with its no_colour byte set.
    const u32 matrix_only = m.add_object(0x80, 0);
    const u32 plain = m.add_object(0, 0);
    m.put_u8(plain + obj::no_colour, 1);
    put_f64(m, gfx::depth_key_scale, 2.0);
    put_matrix(m, gfx::camera_matrix, translation(0, 0, 10));
    put_matrix(m, seen + obj::world_matrix, translation(3, 4, 0));
    for (u32 s : {seen, matrix_only, plain}) {
        spoil(m, s + obj::view_matrix, 64);
        m.put_f32(m.node_of(s) + node::depth_bias, 5.0f);
        m.put_f32(m.node_of(s) + node::centre, 0.0f);
    }
    // The node's centre lies at z 1 in the object. The world matrix adds 0 and the camera 10,
    // which gives the view depth of 11 expected below.
    m.put_f32(m.node_of(seen) + node::centre + 8, 1.0f);
    m.call(func_800025D8, {0xDEAD});

    EXPECT_EQ(matrix_at(m, seen + obj::view_matrix), translation(3, 4, 10));
    const u32 n = m.node_of(seen);
    EXPECT_EQ(m.f32_at(n + node::view_centre), 3.0f);
    EXPECT_EQ(m.f32_at(n + node::view_centre + 4), 4.0f);
    EXPECT_EQ(m.f32_at(n + node::view_centre + 8), 11.0f);
    // The bias enters twice, once before the scale and once after it: (11 + 5) x 2 + 5 = 37.
    EXPECT_EQ(m.f32_at(n + node::depth_key), (11.0f + 5.0f) * 2.0f + 5.0f);
    // The others get the bias alone and keep their view matrices.
    for (u32 s : {matrix_only, plain}) {
        // The full formula at a view depth of 0 would give (0 + 5) x 2 + 5 = 15, so 10 shows that
        // these objects take another path.
        EXPECT_EQ(m.f32_at(m.node_of(s) + node::depth_key), 10.0f);
        EXPECT_EQ(m.u32_at(s + obj::view_matrix), 0x7FC0BAD0u);
    }
}

TEST_F(SceneTest, SortOrdersByDepthKeyLargestFirst) {
    const auto run = [&](std::vector<float> keys, u32 mode) {
        // Each run has a world of its own, so the table holds only the nodes made for these keys.
        GraphicsWorld w;
        w.start_up();
        std::vector<u32> nodes;
        for (float key : keys) {
            nodes.push_back(w.node_of(w.add_object(0, 0)));
            w.put_f32(nodes.back() + node::depth_key, key);
        }
        w.call(func_80002700, {mode});
        std::vector<float> order;
        for (u32 i = 0; i < keys.size(); i++) {
            order.push_back(w.f32_at(w.u32_at(gfx::object_table + 4 * i) + node::depth_key));
        }
        return order;
    };
    EXPECT_EQ(run({1, 3, 2}, 1), (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(run({1, 3, 2}, 0x10000), (std::vector<float>{3, 2, 1})); // mode 0: low 16 bits
    EXPECT_EQ(run({1, 3, 2}, 0), (std::vector<float>{3, 2, 1}));
    // A single pass of neighbour swaps carries the smallest key to the end and moves the others up
    // one place: 1 changes with 2, then 3, then 4. The three-key list above comes out sorted after
    // one pass, so this longer one is needed to tell the modes apart.
    EXPECT_EQ(run({1, 2, 3, 4}, 0), (std::vector<float>{2, 3, 4, 1})); // one pass only
    EXPECT_EQ(run({1, 2, 3, 4}, 1), (std::vector<float>{4, 3, 2, 1}));
    EXPECT_EQ(run({7}, 1), (std::vector<float>{7}));

    // Equal keys keep their order in the full sort.
    GraphicsWorld w;
    w.start_up();
    const float keys[] = {2, 5, 2, 2};
    std::vector<u32> nodes;
    for (float key : keys) {
        nodes.push_back(w.node_of(w.add_object(0, 0)));
        w.put_f32(nodes.back() + node::depth_key, key);
    }
    w.call(func_80002700, {1});
    // Equal keys look alike, so the order is checked by node address: the node with key 5 moves to
    // the front and the three with key 2 follow as they were added.
    const u32 expected[] = {nodes[1], nodes[0], nodes[2], nodes[3]};
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.u32_at(gfx::object_table + 4 * i), expected[i]) << i;
    }
}

// ---- Lighting ----

using lit_objects::Normal;
using lit_objects::shades;

// Gives an object's node its own vertex buffer of unit-less normals, shade bytes spoiled.
u32 give_vertices(GraphicsWorld& m, u32 s, int index, std::initializer_list<Normal> normals) {
    // Each index has its own 0x100 bytes, so objects in one test need different indices and a
    // buffer must fit in that space.
    const u32 buffer = vertices_at + 0x100 * static_cast<u32>(index);
    lit_objects::give_vertices(m, m.node_of(s), buffer, normals);
    return buffer;
}

TEST_F(SceneTest, VerticesAreShadedByTheDirectionToTheLight) {
    put_f64(m, gfx::light_limit, 255.0);
    const u32 lit = m.add_object(0, 0);
    const u32 child = m.add_object(0, 0);
    const u32 sibling = m.add_object(0, 0);
    const u32 dark = m.add_object(0, 0); // colour slot 0: not lit
    // The call below is given only the first object. These links let it reach the child, the
    // sibling and, through the sibling, the dark object.
    m.put_u32(lit + obj::first_child, child);
    m.put_u32(lit + obj::next_sibling, sibling);
    m.put_u32(sibling + obj::next_sibling, dark);
    for (u32 s : {lit, child, sibling}) {
        m.put_u8(s + obj::colour_slot, 1);
    }
    // The world matrix moves the object; normals are taken relative to its origin.
    // The lit object's centre lands at (5, 0, 5), straight below the light.
    put_matrix(m, lit + obj::world_matrix, translation(5, -5, 5));
    // The centre (0, 5, 0) moved by (5, -5, 5) gives (5, 0, 5). Had the object's origin been used
    // instead, the light would still be straight above, at a different distance.
    m.put_f32(m.node_of(lit) + node::centre + 4, 5.0f);
    const u32 lit_vertices = give_vertices(m, lit, 0, {{0, 127, 0}, {0, -127, 0}, {127, 0, 0}, {0, 64, 64}});
    // The child sits above the light.
    put_matrix(m, child + obj::world_matrix, translation(5, 50, 5));
    const u32 child_vertices = give_vertices(m, child, 1, {{0, 127, 0}});
    const u32 sibling_vertices = give_vertices(m, sibling, 2, {{0, 127, 0}});
    const u32 dark_vertices = give_vertices(m, dark, 3, {{0, 127, 0}});
    m.put_f32(scratch_at, 5.0f);
    m.put_f32(scratch_at + 4, 20.0f);
    m.put_f32(scratch_at + 8, 5.0f);
    // Intensity and ambient level go in as the bytes the menus and the match hand over.
    m.call(func_80001CE4, {lit, scratch_at, 100, 40});

    EXPECT_EQ(m.f32_at(gfx::light_scale), 100.0f);
    EXPECT_EQ(m.f32_at(gfx::light_ambient), 40.0f);
    EXPECT_EQ(m.f32_at(gfx::light_position + 4), 20.0f);
    // Facing the light: ambient + scale; away or across: ambient; 45 degrees: 40 + 70.7.
    EXPECT_EQ(shades(m, lit_vertices, 4), (std::vector<u8>{140, 40, 40, 110}));
    EXPECT_EQ(shades(m, child_vertices, 1), (std::vector<u8>{40}));
    // From the origin the light is at (5, 20, 5): 40 + 100 * 20 / sqrt(450).
    EXPECT_EQ(shades(m, sibling_vertices, 1), (std::vector<u8>{134}));
    EXPECT_EQ(shades(m, dark_vertices, 1), (std::vector<u8>{0xEE}));

    // A bright light saturates at 255.
    m.put_f32(gfx::light_scale, 1000.0f);
    // This entry takes no light arguments and uses the stored position, scale and ambient level,
    // so changing the scale alone is enough. The 45-degree vertex reaches 40 + 707 and is held at
    // 255 as well.
    m.call(func_80001D50, {lit});
    EXPECT_EQ(shades(m, lit_vertices, 4), (std::vector<u8>{255, 40, 40, 255}));

    // The default light of the menus and the match (intensity 255, ambient 128):
    // the full shade facing it, the ambient level away from it or across.
    m.call(func_80001CE4, {lit, scratch_at, 255, 128});
    EXPECT_EQ(m.f32_at(gfx::light_scale), 255.0f);
    EXPECT_EQ(m.f32_at(gfx::light_ambient), 128.0f);
    // Facing the light the sum is 128 + 255 = 383 and at 45 degrees about 128 + 180 = 308, so both
    // are held at 255.
    EXPECT_EQ(shades(m, lit_vertices, 4), (std::vector<u8>{255, 128, 128, 255}));
}

// ---- Screen order, angles, absolute values ----

TEST_F(SceneTest, ScreenOrderComparesProjectedX) {
    put_matrix(m, gfx::camera_matrix, identity);
    put_f64(m, gfx::screen_depth_offset, 1.0);
    // The result is 1 when the first point's projected x is smaller than the second's. With the
    // offset of 1 and an identity camera, the projected x is x / (z + 1).
    const auto right_of = [&](std::array<float, 3> p, std::array<float, 3> q) {
        for (u32 c = 0; c < 3; c++) {
            m.put_f32(scratch_at + 4 * c, p[c]);
            m.put_f32(scratch_at + 16 + 4 * c, q[c]);
        }
        return m.call(func_8000244C, {scratch_at, scratch_at + 16});
    };
    EXPECT_EQ(right_of({1, 0, 1}, {3, 0, 3}), 1u); // 1/2 < 3/4
    EXPECT_EQ(right_of({3, 0, 3}, {1, 0, 1}), 0u);
    // 1 / 2 and 2 / 4 are equal, and the opposite y values must not matter. A tie gives 0.
    EXPECT_EQ(right_of({1, 9, 1}, {2, -9, 3}), 0u); // equal on screen
    EXPECT_EQ(right_of({0, 0, 0}, {-1, 0, 0}), 0u);
}

void place_atan_constants(GraphicsWorld& m) {
    const double half_pi = std::numbers::pi / 2;
    // The two sets of constants get the same values. Limits of 1 and -1 with offsets of a quarter
    // turn fit the identity atan(t) = pi/2 - atan(1/t) for t above 1, and its mirror image below
    // -1.
    for (const gfx::AtanConstants& c : {gfx::atan_constants, gfx::unchecked::angle_atan_constants}) {
        put_f64(m, c.upper_limit, 1.0);
        put_f64(m, c.lower_limit, -1.0);
        put_f64(m, c.upper_offset, half_pi);
        put_f64(m, c.lower_offset, -half_pi);
    }
    put_f64(m, gfx::unchecked::angle_quarter_turn, half_pi);
    // This constant is positive too, although the angle expected for (-1, 0) is -pi/2.
    put_f64(m, gfx::unchecked::angle_quarter_turn_neg, half_pi);
}

float call_f(GraphicsWorld& m, zarn::GuestFunction* f, float x, float y = 0.0f) {
    // The second float argument goes into register f14 before the call. Routines with one argument
    // are simply given 0 there.
    guest::set_f32(m.ctx(), 14, y);
    return guest::call_f32(m.rdram(), m.ctx(), f, x);
}

TEST_F(SceneTest, ArcTangentsMatchTheHostsClosely) {
    place_atan_constants(m);
    // The values lie on both sides of the limit at 1, and on it, where the calculation may change
    // over.
    for (float t : {0.0f, 0.25f, -0.5f, 0.999f, 1.0f, 1.5f, -3.0f, 40.0f, -1000.0f}) {
        EXPECT_NEAR(call_f(m, func_80004130, t), std::atan(t), 2e-6) << t;
    }
    // The arguments come in the order of atan2, y first. Straight backwards must give exactly +pi
    // as a float, so the bits are compared.
    EXPECT_EQ(std::bit_cast<u32>(call_f(m, func_80004228, 0.0f, -1.0f)), 0x40490FDBu);
    EXPECT_EQ(call_f(m, func_80004228, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(call_f(m, func_80004228, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(call_f(m, func_80004228, 1.0f, 0.0f), static_cast<float>(std::numbers::pi / 2));
    EXPECT_EQ(call_f(m, func_80004228, -1.0f, 0.0f), -static_cast<float>(std::numbers::pi / 2));
    // The points cover all four sign combinations, with one close to a quarter turn and one close
    // to 0.
    const float points[][2] = {{1, 1}, {1, -1}, {-1, -1}, {-2, 0.5f}, {50, -0.5f}, {0.01f, 3}};
    for (const auto& p : points) {
        EXPECT_NEAR(call_f(m, func_80004228, p[0], p[1]), std::atan2(p[0], p[1]), 4e-6) << p[0] << "," << p[1];
    }
}

TEST(KernelMath, AbsoluteValues) {
    GraphicsWorld m;
    EXPECT_EQ(call_f(m, func_80004494, -2.5f), 2.5f);
    EXPECT_EQ(call_f(m, func_80004494, 3.0f), 3.0f);
    EXPECT_EQ(std::bit_cast<u32>(call_f(m, func_80004494, -0.0f)), 0x80000000u); // not below 0
    EXPECT_EQ(m.call(func_800044BC, {static_cast<u32>(-5)}), 5u);
    EXPECT_EQ(m.call(func_800044BC, {7}), 7u);
    // The most negative integer has no positive counterpart in 32 bits, so negating it wraps round
    // to the same value.
    EXPECT_EQ(m.call(func_800044BC, {0x80000000u}), 0x80000000u);
    // This reads the register left by the call just above, so no other call may come between. The
    // 32-bit result must be sign-extended to the full 64 bits.
    EXPECT_EQ(m.reg64(guest::v0), 0xFFFFFFFF80000000ull);
}

} // namespace
} // namespace graphics_test
