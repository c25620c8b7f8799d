/*
 * Packs textures into batches with a fixed number of elements. begin sets the batch size and opens
 * the first batch; each place call then puts one group of tiles into the newest batch, or opens
 * another when the group does not fit whole, and returns the batch's index. Tiles with equal
 * identities can share an element. Identity 0 stands both for a free element and for a tile with
 * nothing bound, so a real texture needs a nonzero one.
 */
#include "lanth/textures/texture_batches.hpp"

#include <algorithm>

namespace Lanth {

namespace {

std::uint32_t findIdentity(const TextureBatchPlan::Batch& batch, std::uint64_t identity) {
    const auto found = std::find(batch.identities.begin(), batch.identities.end(), identity);
    return found == batch.identities.end() ? TextureBatchPlan::NoElement
                                           : static_cast<std::uint32_t>(found - batch.identities.begin());
}

void claim(TextureBatchPlan::Batch& batch, std::uint32_t element, const TextureBatchPlan::Tile& tile) {
    if (batch.identities[element] == 0) {
        batch.identities[element] = tile.identity;
        batch.sources[element] = tile.source;
        batch.used++;
    }
}

} // namespace

void TextureBatchPlan::begin(std::uint32_t elementCount) {
    capacity = elementCount;
    batchCount = 0;
    unplaced = 0;
    open();
}

void TextureBatchPlan::open() {
    // Batches from an earlier run are reused; batchCount alone says how many are current.
    if (batchCount == batches.size()) {
        batches.emplace_back();
    }
    Batch& batch = batches[batchCount++];
    batch.identities.assign(capacity, 0);
    batch.sources.assign(capacity, 0);
    batch.used = 0;
}

// All or nothing: the work is done on a copy and swapped in at the end, so a failed call leaves
// batch and tiles untouched. With four elements of which three hold A, B and C, the tiles A, D, E
// reuse A's element, put D in the free one and fail at E.
bool TextureBatchPlan::tryPlace(Batch& batch, Tile* tiles, std::uint32_t count) {
    trial = batch;
    elements.resize(count);
    // Tiles with their element first, so that the others go round them.
    for (std::uint32_t i = 0; i < count; i++) {
        const Tile& tile = tiles[i];
        elements[i] = tile.element;
        if (tile.element == NoElement || tile.identity == 0 || tile.element >= capacity) {
            continue;
        }
        const std::uint64_t held = trial.identities[tile.element];
        if (held != 0 && held != tile.identity) {
            return false;
        }
        claim(trial, tile.element, tile);
    }
    for (std::uint32_t i = 0; i < count; i++) {
        const Tile& tile = tiles[i];
        if (tile.element != NoElement) {
            continue;
        }
        if (tile.identity == 0) {
            // Samples nothing bound: any element will do.
            elements[i] = 0;
            continue;
        }
        std::uint32_t element = findIdentity(trial, tile.identity);
        if (element == NoElement) {
            // Searching for identity 0 gives the first free element.
            element = findIdentity(trial, 0);
        }
        if (element == NoElement) {
            return false;
        }
        claim(trial, element, tile);
        elements[i] = element;
    }
    std::swap(batch, trial);
    for (std::uint32_t i = 0; i < count; i++) {
        tiles[i].element = elements[i];
    }
    return true;
}

std::uint32_t TextureBatchPlan::place(Tile* tiles, std::uint32_t count) {
    if (batchCount == 0) {
        open();
    }
    for (std::uint32_t i = 0; i < count; i++) {
        if (tiles[i].element != NoElement && tiles[i].element >= capacity) {
            // A fixed element outside the batch cannot be kept, so the tile is counted and turned
            // into one with nothing bound.
            unplaced++;
            tiles[i].element = 0;
            tiles[i].identity = 0;
        }
    }
    if (!tryPlace(batches[batchCount - 1], tiles, count)) {
        // A batch that is still empty is used as it is, since a new one would hold no more.
        if (batches[batchCount - 1].used != 0) {
            open();
        }
        // Looked up again after open, which may move the batches when the vector grows.
        Batch& batch = batches[batchCount - 1];
        if (!tryPlace(batch, tiles, count)) {
            // More than one batch holds: as many as fit, one by one.
            for (std::uint32_t i = 0; i < count; i++) {
                if (!tryPlace(batch, &tiles[i], 1)) {
                    unplaced++;
                    tiles[i].element = 0;
                }
            }
        }
    }
    return batchCount - 1;
}

} // namespace Lanth
