#pragma once

// The raster programs sample a frame's textures through arrays of a fixed
// size, smaller on some devices than what one frame binds. The plan puts the
// frame's draws, in the order they run, into batches: a draw joins the open
// batch while its textures fit there, else it opens the next, and each batch
// gets a pair of arrays of its own. A tile names its texture by its element
// in its draw's batch.

#include <cstdint>
#include <vector>

namespace Lanth {

class TextureBatchPlan {
public:
    static constexpr std::uint32_t NoElement = 0xFFFFFFFFu;

    // One tile of a draw: what it samples (0: nothing to bind), the caller's
    // index of what fills an element for it, and its element. A tile that
    // already has an element (an earlier draw or run placed it) keeps it.
    struct Tile {
        std::uint64_t identity = 0;
        std::uint32_t source = 0;
        std::uint32_t element = NoElement;
    };

    struct Batch {
        // Per element: what it holds (0: free) and the source that fills it.
        std::vector<std::uint64_t> identities;
        std::vector<std::uint32_t> sources;
        std::uint32_t used = 0;
    };

    // Forgets the batches; one empty batch of capacity elements is open.
    void begin(std::uint32_t elementCount);
    // Puts the tiles of one draw into the open batch, or into a new one when
    // they do not fit; sets the element of every tile without one and returns
    // the batch. A tile that finds no element (more textures than one batch
    // holds, or an element past the capacity) gets element 0 and counts in
    // `unplaced`.
    std::uint32_t place(Tile* tiles, std::uint32_t count);

    std::uint32_t capacity = 0;
    std::uint32_t batchCount = 0;
    std::uint32_t unplaced = 0;
    // The first batchCount entries are this frame's; the rest keep their storage.
    std::vector<Batch> batches;

private:
    // Places all the tiles in the batch, or changes nothing and says false.
    bool tryPlace(Batch& batch, Tile* tiles, std::uint32_t count);
    void open();

    Batch trial;
    std::vector<std::uint32_t> elements;
};

} // namespace Lanth
