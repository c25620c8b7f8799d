/*
 * Draws the video interface's picture, centred and scaled to fit, into a swap chain or
 * framebuffer. render works out the viewport and scissor, then picks a shader and sampler
 * according to how pixels fall on texels. Normally it draws straight to the window; where each
 * texel row covers a power-of-two number of window rows, drawRows shades each texel row once and
 * repeats it by copies. Either path can be split into bands with a submission between them. The
 * descriptor set, row texture and row buffer persist between calls and are replaced only when they
 * no longer fit.
 */
#include "lanth/framebuffers/vi_renderer.hpp"

#include "lanth/shaders/shader_library.hpp"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Lanth {

namespace {

// Border/border addressing in both sampler sets.
constexpr std::uint32_t BorderSampler = 9;

} // namespace

// Returns true when the texture was made anew, in which case its former contents are gone, and
// false when the existing one fits.
bool PictureTexture::keep(kestra::RenderDevice* device, std::uint32_t textureWidth, std::uint32_t textureHeight) {
    if (texture != nullptr && width == textureWidth && height == textureHeight) {
        return false;
    }
    release();
    width = textureWidth;
    height = textureHeight;
    kestra::RenderTextureDesc desc;
    desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.format = kestra::RenderFormat::B8G8R8A8_UNORM;
    desc.flags = kestra::RenderTextureFlags::RENDER_TARGET;
    texture = device->createTexture(desc);
    const kestra::RenderTexture* attachment = texture.get();
    kestra::RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = &attachment;
    framebufferDesc.colorAttachmentsCount = 1;
    framebuffer = device->createFramebuffer(framebufferDesc);
    return true;
}

void PictureTexture::release() {
    // The framebuffer goes first because it was created over the texture.
    framebuffer.reset();
    texture.reset();
}

// Grows the buffer but never shrinks it. Growing replaces it without copying, so callers must not
// count on old contents.
void keepBuffer(kestra::RenderDevice* device, kestra::RenderHeapType heap, std::uint64_t bytes,
                std::unique_ptr<kestra::RenderBuffer>& buffer, std::uint64_t& size) {
    if (buffer != nullptr && size >= bytes) {
        return;
    }
    kestra::RenderBufferDesc desc;
    desc.size = bytes;
    desc.heapType = heap;
    buffer = device->createBuffer(desc);
    size = bytes;
}

// With borders removed, the reference takes the picture's own height at 4:3, so 240 lines still
// give 320 x 240 and fewer lines fill more of the window.
void VIRenderer::referenceSize(std::int32_t viewHeight, bool removeBlackBorders, float size[2]) {
    size[0] = 320.0f;
    size[1] = 240.0f;
    if (removeBlackBorders) {
        size[0] = static_cast<float>(viewHeight) * 1.3333334f;
        size[1] = static_cast<float>(viewHeight);
    }
}

// Fits the scaled reference picture into the window and centres it. The viewport covers the full
// picture, unrounded, while the scissor covers the cropped part, rounded to whole pixels. The
// downsample multiplier divides both sides of the picture and cancels out in the fit; only the
// ratio of the two resolution scales changes the shape.
void VIRenderer::computeOutputRect(std::uint32_t width, std::uint32_t height, const VI& vi,
                                   const float resolutionScale[2], std::uint32_t downsampleMultiplier,
                                   bool removeBlackBorders, kestra::RenderViewport& viewport,
                                   kestra::RenderRect& scissor) {
    std::int32_t view[4];
    vi.viewRectangle(view);
    float m[2];
    referenceSize(view[1], removeBlackBorders, m);
    // A multiplier of 0 counts as 1, here and in constantsFor, which keeps the divisions defined.
    const float multiplier = static_cast<float>(downsampleMultiplier == 0 ? 1 : downsampleMultiplier);
    const float o[2] = {m[0] * resolutionScale[0] / multiplier, m[1] * resolutionScale[1] / multiplier};
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    // A picture narrower than the window is limited by height, otherwise by width. For 320 x 240
    // in 1920 x 1080, 1.33 < 1.78 and k = 1080 / 240 = 4.5.
    const float k = o[0] / o[1] < W / H ? H / o[1] : W / o[0];
    // Maps a fraction of the picture to a window coordinate, measured from the window's centre. In
    // the same example the picture runs from 960 - 160 x 4.5 = 240 to 1680.
    const auto map = [&](float fraction, int axis) {
        const float size = axis == 0 ? W : H;
        return size / 2.0f + (fraction * m[axis] * (o[axis] / m[axis]) - o[axis] / 2.0f) * k;
    };
    const float4 full = VI::defaultCropRect();
    viewport.x = map(full.x, 0);
    viewport.y = map(full.y, 1);
    viewport.width = map(full.x + full.z, 0) - viewport.x;
    viewport.height = map(full.y + full.w, 1) - viewport.y;
    viewport.minDepth = 0.0f;
    viewport.maxDepth = 1.0f;
    const float4 crop = VI::cropRect();
    // With the default margins the example's scissor is 258 to 1662 across and 18 to 1044 down.
    scissor.left = static_cast<std::int32_t>(std::lround(map(crop.x, 0)));
    scissor.top = static_cast<std::int32_t>(std::lround(map(crop.y, 1)));
    scissor.right = static_cast<std::int32_t>(std::lround(map(crop.x + crop.z, 0)));
    scissor.bottom = static_cast<std::int32_t>(std::lround(map(crop.y + crop.w, 1)));
}

void VIRenderer::computeOutputRect(const kestra::RenderSwapChain& swapChain, const VI& vi,
                                   const float resolutionScale[2], std::uint32_t downsampleMultiplier,
                                   bool removeBlackBorders, kestra::RenderViewport& viewport,
                                   kestra::RenderRect& scissor) {
    computeOutputRect(swapChain.getWidth(), swapChain.getHeight(), vi, resolutionScale, downsampleMultiplier,
                      removeBlackBorders, viewport, scissor);
}

// Intersects the scissor with the caller's optional clip and returns false when nothing is left.
// The scissor is not limited to the window here; writtenRect and drawRows do that themselves.
bool VIRenderer::clippedOutputRect(std::uint32_t width, std::uint32_t height, const RenderParams& params,
                                   kestra::RenderViewport& viewport, kestra::RenderRect& scissor) {
    computeOutputRect(width, height, *params.vi, params.resolutionScale, params.downsampleMultiplier,
                      params.removeBlackBorders, viewport, scissor);
    if (params.clip) {
        scissor.left = std::max(scissor.left, params.clip->left);
        scissor.top = std::max(scissor.top, params.clip->top);
        scissor.right = std::min(scissor.right, params.clip->right);
        scissor.bottom = std::min(scissor.bottom, params.clip->bottom);
    }
    return scissor.right > scissor.left && scissor.bottom > scissor.top;
}

// Gives the pixels sure to be covered by the draw, limited to the window. Edge pixels the viewport
// covers only in part are left out: a left edge at 240.25 yields 241. The result of
// clippedOutputRect can be ignored because an empty scissor also fails the test at the end.
kestra::RenderRect VIRenderer::writtenRect(std::uint32_t width, std::uint32_t height, const RenderParams& params) {
    kestra::RenderViewport viewport;
    kestra::RenderRect scissor;
    clippedOutputRect(width, height, params, viewport, scissor);
    // Pixel i's centre i + 0.5 lies strictly inside [x, x + w) from ceil(x) to floor(x + w) - 1.
    const kestra::RenderRect written{
        std::max({scissor.left, static_cast<std::int32_t>(std::ceil(viewport.x)), 0}),
        std::max({scissor.top, static_cast<std::int32_t>(std::ceil(viewport.y)), 0}),
        std::min({scissor.right, static_cast<std::int32_t>(std::floor(viewport.x + viewport.width)),
                  static_cast<std::int32_t>(width)}),
        std::min({scissor.bottom, static_cast<std::int32_t>(std::floor(viewport.y + viewport.height)),
                  static_cast<std::int32_t>(height)})};
    if (written.right <= written.left || written.bottom <= written.top) {
        // Empty results are all zeros, so drawRows can recognise them by testing one axis.
        return {};
    }
    return written;
}

// Returns a reference into the library, which must outlive its use. Any filtering other than
// Nearest and Linear takes the pixel scaling programs.
const ShaderRecord& VIRenderer::pipelineFor(const ShaderLibrary& library, UserConfiguration::Filtering filtering,
                                            float gamma) {
    const bool withGamma = gamma != 1.0f;
    switch (filtering) {
    case UserConfiguration::Filtering::Nearest:
        return withGamma ? library.videoInterfacePoint : library.videoInterfacePointNoGamma;
    case UserConfiguration::Filtering::Linear:
        return withGamma ? library.videoInterfaceLinear : library.videoInterfaceLinearNoGamma;
    default: return withGamma ? library.videoInterfacePixelScaling : library.videoInterfacePixelScalingNoGamma;
    }
}

const kestra::RenderSampler* VIRenderer::samplerFor(const ShaderLibrary& library,
                                                    UserConfiguration::Filtering filtering) {
    // Pixel scaling shares the linear sampler; only Nearest uses the point sampler.
    return filtering == UserConfiguration::Filtering::Nearest ? library.nearestSamplers[BorderSampler]
                                                              : library.linearSamplers[BorderSampler];
}

// videoResolution is the shown part of the texture in texels, textureResolution its full size. A
// 320 x 240 view at scale 4 with multiplier 2 gives 640 x 480. The tests below use these same
// values, so their decisions match what the shader receives.
VIRenderer::Constants VIRenderer::constantsFor(const RenderParams& params) {
    std::int32_t view[4];
    params.vi->viewRectangle(view);
    const float multiplier = static_cast<float>(params.downsampleMultiplier == 0 ? 1 : params.downsampleMultiplier);
    Constants constants;
    constants.videoResolution[0] = static_cast<float>(view[0]) * params.resolutionScale[0] / multiplier;
    constants.videoResolution[1] = static_cast<float>(view[1]) * params.resolutionScale[1] / multiplier;
    constants.textureResolution[0] = static_cast<float>(params.textureWidth);
    constants.textureResolution[1] = static_cast<float>(params.textureHeight);
    constants.gamma = params.vi->gamma();
    return constants;
}

// Tells whether each drawn pixel shows exactly one texel unchanged, so that render may use the
// whole-texel program with the nearest sampler. That needs no gamma, one of the two 8-bit formats,
// and the entire texture on view at a whole scale.
bool VIRenderer::showsWholeTexels(const RenderParams& params, const kestra::RenderViewport& viewport,
                                  const kestra::RenderRect& scissor) {
    if (params.vi->gamma() != 1.0f || (params.textureFormat != kestra::RenderFormat::R8G8B8A8_UNORM &&
                                       params.textureFormat != kestra::RenderFormat::B8G8R8A8_UNORM)) {
        return false;
    }
    const Constants constants = constantsFor(params);
    const float origin[2] = {viewport.x, viewport.y};
    const float size[2] = {viewport.width, viewport.height};
    const std::int32_t low[2] = {scissor.left, scissor.top};
    const std::int32_t high[2] = {scissor.right, scissor.bottom};
    bool onePixelATexel = true;
    for (int axis = 0; axis < 2; axis++) {
        const float texels = constants.videoResolution[axis];
        // Pixel centres then lie half a pixel or more inside a texel, far
        // beyond what rounding in the interpolation can move them.
        const float perTexel = texels > 0.0f ? size[axis] / texels : 0.0f;
        // Both axes must pass. 320 texels over 1280 pixels give 4 and pass; over 1440 they give
        // 4.5 and fail. Multiplying back catches a quotient that only became whole by rounding.
        // The scissor must lie inside the viewport, so no pixel outside the picture is drawn.
        if (texels <= 0.0f || texels != constants.textureResolution[axis] || origin[axis] != std::floor(origin[axis]) ||
            perTexel < 1.0f || perTexel != std::floor(perTexel) || perTexel * texels != size[axis] ||
            static_cast<float>(low[axis]) < origin[axis] ||
            static_cast<float>(high[axis]) > origin[axis] + size[axis]) {
            return false;
        }
        onePixelATexel = onePixelATexel && perTexel == 1.0f;
    }
    // Linear filtering blends neighbouring texels at any magnification; only at one pixel per
    // texel do the pixel centres meet the texel centres and leave nothing to blend.
    return params.filtering != UserConfiguration::Filtering::Linear || onePixelATexel;
}

// Returns how many window rows show the same texel row, or 1 when rows cannot simply be repeated.
// Only the vertical scale matters; the horizontal one may be fractional. A viewport 960 high over
// 240 texel rows gives 4, while 1080 gives 4.5 and therefore 1.
std::uint32_t VIRenderer::rowsATexelRow(const RenderParams& params, const kestra::RenderViewport& viewport) {
    // Linear filtering makes neighbouring window rows differ, so they cannot be copies. Ruling out
    // gamma for pixel scaling here is what lets rowPipelineFor return a single program for it.
    if (params.filtering == UserConfiguration::Filtering::Linear ||
        (params.filtering == UserConfiguration::Filtering::AntiAliasedPixelScaling &&
         (params.vi->gamma() != 1.0f || (params.textureFormat != kestra::RenderFormat::R8G8B8A8_UNORM &&
                                         params.textureFormat != kestra::RenderFormat::B8G8R8A8_UNORM)))) {
        return 1;
    }
    const float texelRows = constantsFor(params).videoResolution[1];
    // The texel row count and the top edge must be whole, since drawRows converts both to
    // integers.
    if (texelRows < 1.0f || texelRows != std::floor(texelRows) || viewport.y != std::floor(viewport.y)) {
        return 1;
    }
    const float perTexelRow = viewport.height / texelRows;
    // The upper limit is checked before the conversion to an integer below.
    if (perTexelRow < 2.0f || perTexelRow > 65536.0f || perTexelRow != std::floor(perTexelRow) ||
        perTexelRow * texelRows != viewport.height) {
        return 1;
    }
    const auto rows = static_cast<std::uint32_t>(perTexelRow);
    // Only powers of two pass: 4 & 3 is 0, whereas 3 & 2 is 2 and a factor of 3 returns 1.
    return (rows & (rows - 1)) == 0 ? rows : 1;
}

const ShaderRecord& VIRenderer::rowPipelineFor(const ShaderLibrary& library, UserConfiguration::Filtering filtering,
                                               float gamma) {
    // Nearest lands on the texel row from anywhere inside it.
    return filtering == UserConfiguration::Filtering::Nearest ? pipelineFor(library, filtering, gamma)
                                                              : library.videoInterfacePixelScalingRows;
}

// The swap chain takes precedence; without one the framebuffer must be set.
void VIRenderer::windowSize(const RenderParams& params, std::uint32_t& width, std::uint32_t& height) {
    if (params.swapChain != nullptr) {
        width = params.swapChain->getWidth();
        height = params.swapChain->getHeight();
    } else {
        width = params.framebuffer->getWidth();
        height = params.framebuffer->getHeight();
    }
}

// Sets all the state for one draw but does not draw. The descriptor set must already exist, which
// render sees to before either path gets here.
void VIRenderer::bindPass(const RenderParams& params, const ShaderRecord& record, const Constants& constants,
                          const kestra::RenderViewport& viewport, const kestra::RenderRect& scissor) {
    kestra::RenderCommandList* list = params.commandList;
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    list->setPipeline(record.pipeline.get());
    list->setGraphicsPipelineLayout(record.pipelineLayout.get());
    list->setGraphicsDescriptorSet(descriptorSet->get(), 0);
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    // The draws issue three vertices with no vertex buffer, so the shader has to place them
    // without vertex input.
    list->setVertexBuffers(0, nullptr, 0, nullptr);
}

// Splitting needs both a submit callback and a framebuffer to bind again after it; without either,
// everything is one band. The clamp gives each band at least one row: 8 bands over 5 rows become
// 5.
std::int32_t VIRenderer::bandsFor(const RenderParams& params, std::int32_t rows) {
    if (params.submitBand == nullptr || params.framebuffer == nullptr || rows < 1) {
        return 1;
    }
    return std::clamp(static_cast<std::int32_t>(params.bands), 1, rows);
}

// Shades each texel row once into a row texture, spreads the rows through a buffer so that each is
// repeated, and copies the result to the target. It relies on rowsATexelRow having returned more
// than 1, and on both target and framebuffer being set.
void VIRenderer::drawRows(const RenderParams& params, const ShaderRecord& record, const Constants& constants,
                          const kestra::RenderViewport& viewport, const kestra::RenderRect& scissor,
                          std::uint32_t rows) {
    std::uint32_t width;
    std::uint32_t height;
    windowSize(params, width, height);
    const kestra::RenderRect written = writtenRect(width, height, params);
    if (written.right <= written.left) {
        return;
    }
    const auto texelRows = static_cast<std::uint32_t>(constants.videoResolution[1]);
    // The texture has the window's width and one row per texel row, so horizontal coordinates are
    // the same in both.
    rowTexture.keep(params.device, width, texelRows);
    // Window row y shows texel row (y - top) / rows. The scissor's columns are
    // copied whole: a column whose centre lies on the viewport's edge is drawn
    // as the window's pass would draw it, and black (as the caller cleared it)
    // where neither draws.
    const auto top = static_cast<std::int32_t>(viewport.y);
    const auto n = static_cast<std::int32_t>(rows);
    // First and one-past-last texel row with written pixels. With top 60, n 4 and written rows 76
    // to 988, first is 16 / 4 = 4 and last is 927 / 4 + 1 = 232. The written top is never above
    // the viewport's, so the division does not see a negative number.
    const std::int32_t first = (written.top - top) / n;
    const std::int32_t last = (written.bottom - 1 - top) / n + 1;
    const std::int32_t left = std::max(scissor.left, 0);
    const std::int32_t right = std::min(scissor.right, static_cast<std::int32_t>(width));
    // Down through a buffer: the texel rows go in n times, each copy k to
    // every n-th place from place k, so that the places, read in turn, are the
    // window's rows. Places are 512 bytes apart at least, as every back end
    // takes a footprint's rows and offsets.
    const auto columns = static_cast<std::uint32_t>(right - left);
    // Rounds a row up to a multiple of 512 bytes: 1248 columns take 4992 bytes and get 5120, or
    // 1280 pixels.
    const std::uint32_t placeBytes = (columns * 4 + 511) & ~511u;
    const std::uint32_t placePixels = placeBytes / 4;
    const std::int32_t groups = last - first;
    // Widened before multiplying, so the product is formed in 64 bits.
    const std::uint64_t bytes = static_cast<std::uint64_t>(placeBytes) * static_cast<std::uint32_t>(groups) * rows;
    keepBuffer(params.device, kestra::RenderHeapType::DEFAULT, bytes, rowBuffer, rowBufferBytes);
    const kestra::RenderViewport rowViewport{
        viewport.x, 0.0f, viewport.width, static_cast<float>(texelRows), viewport.minDepth, viewport.maxDepth};
    const std::int32_t bands = bandsFor(params, groups);
    for (std::int32_t band = 0; band < bands; band++) {
        if (band > 0) {
            params.submitBand();
        }
        kestra::RenderCommandList* list = params.commandList;
        // Each band ends where the next begins, with no gap or overlap: 228 groups in 5 bands
        // split at 45, 91, 136 and 182.
        const std::int32_t from = first + groups * band / bands;
        const std::int32_t to = first + groups * (band + 1) / bands;
        // Needed for each band, because the copies of the band before left the texture as a copy
        // source.
        const kestra::RenderTextureBarrier toDraw{rowTexture.texture.get(), kestra::RenderTextureLayout::RENDER_TARGET};
        list->barriers(kestra::RenderBarrierStage::GRAPHICS, nullptr, 0, &toDraw, 1);
        list->setFramebuffer(rowTexture.framebuffer.get());
        // The strips of the scissor beside the written columns are cleared, as the row texture may
        // still hold an earlier picture there. The clear comes before the draw, which may still
        // cover an edge column.
        const kestra::RenderRect sides[] = {{left, from, written.left, to}, {written.right, from, right, to}};
        for (const kestra::RenderRect& side : sides) {
            if (side.right > side.left) {
                list->clearColor(0, kestra::RenderColor(0.0f, 0.0f, 0.0f, 1.0f), &side, 1);
            }
        }
        // The row viewport starts at 0 and is one pixel high per texel row, so the scissor is
        // given in texel rows.
        bindPass(params, record, constants, rowViewport, kestra::RenderRect{left, from, right, to});
        list->drawInstanced(3, 1, 0, 0);
        const kestra::RenderTextureBarrier toCopy{rowTexture.texture.get(), kestra::RenderTextureLayout::COPY_SOURCE};
        const kestra::RenderBufferBarrier bufferToWrite{rowBuffer.get(), kestra::RenderBufferAccess::WRITE};
        list->barriers(kestra::RenderBarrierStage::COPY, &bufferToWrite, 1, &toCopy, 1);
        for (std::int32_t k = 0; k < n; k++) {
            if (k > 0) {
                // The copies' places interleave: each copy's range spans the others'.
                list->barriers(kestra::RenderBarrierStage::COPY, &bufferToWrite, 1, nullptr, 0);
            }
            // A row pitch of n places makes one copy skip the places of the others. With n = 4,
            // the texel row two after first lands on place 2 x 4 + 1 = 9 in copy k = 1.
            const auto into = kestra::RenderTextureCopyLocation::PlacedFootprint(
                rowBuffer.get(), kestra::RenderFormat::B8G8R8A8_UNORM, columns, static_cast<std::uint32_t>(to - from),
                1, placePixels * rows,
                static_cast<std::uint64_t>(placeBytes) * static_cast<std::uint32_t>((from - first) * n + k));
            list->copyTextureRegion(into, kestra::RenderTextureCopyLocation::Subresource(rowTexture.texture.get()),
                                    static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(from), 0, nullptr);
        }
        const kestra::RenderTextureBarrier targetToCopy{params.target, kestra::RenderTextureLayout::COPY_DEST};
        const kestra::RenderBufferBarrier bufferToRead{rowBuffer.get(), kestra::RenderBufferAccess::READ};
        // The buffer must be readable and the target a copy destination before the second copy;
        // this also orders it after the writes above.
        list->barriers(kestra::RenderBarrierStage::COPY, &bufferToRead, 1, &targetToCopy, 1);
        // The place of window row y is y - top - first x rows.
        const std::int32_t down = std::max(written.top, top + from * n);
        const std::int32_t up = std::min(written.bottom, top + to * n);
        const auto fromBuffer = kestra::RenderTextureCopyLocation::PlacedFootprint(
            rowBuffer.get(), kestra::RenderFormat::B8G8R8A8_UNORM, columns, static_cast<std::uint32_t>(up - down), 1,
            placePixels, static_cast<std::uint64_t>(placeBytes) * static_cast<std::uint32_t>(down - top - first * n));
        list->copyTextureRegion(kestra::RenderTextureCopyLocation::Subresource(params.target), fromBuffer,
                                static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(down), 0, nullptr);
        // Restores the target's layout and the caller's framebuffer after each band, so whatever
        // is recorded next can go on drawing to the window.
        const kestra::RenderTextureBarrier toTarget{params.target, kestra::RenderTextureLayout::RENDER_TARGET};
        list->barriers(kestra::RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
        list->setFramebuffer(params.framebuffer);
    }
}

// Draws one picture into the bound window. The caller supplies the command list and clears the
// area around the picture; this only writes inside the clipped scissor.
void VIRenderer::render(const RenderParams& params) {
    kestra::RenderViewport viewport;
    kestra::RenderRect scissor;
    std::uint32_t width;
    std::uint32_t height;
    windowSize(params, width, height);
    // Nothing visible means nothing is recorded, and the cached descriptor set stays untouched.
    if (!clippedOutputRect(width, height, params, viewport, scissor)) {
        return;
    }
    const bool wholeTexels = showsWholeTexels(params, viewport, scissor);
    // Repeating rows ends in a copy to the target, so without a target and framebuffer the direct
    // path is taken.
    const std::uint32_t rows =
        params.target != nullptr && params.framebuffer != nullptr ? rowsATexelRow(params, viewport) : 1;
    // The whole-texel program takes the texel row's centre by itself.
    const ShaderRecord& record = wholeTexels ? params.shaderLibrary->videoInterfaceWholeTexels
                                 : rows > 1
                                     ? rowPipelineFor(*params.shaderLibrary, params.filtering, params.vi->gamma())
                                     : pipelineFor(*params.shaderLibrary, params.filtering, params.vi->gamma());
    const kestra::RenderSampler* chosen =
        samplerFor(*params.shaderLibrary, wholeTexels ? UserConfiguration::Filtering::Nearest : params.filtering);
    // The sampler is fixed when the set is built, so a different one needs a new set. The texture
    // can change with each call and is written below every time.
    if (descriptorSet == nullptr || sampler != chosen) {
        descriptorSet.reset();
        descriptorSet = std::make_unique<VIDescriptorSet>(params.device, chosen);
        sampler = chosen;
    }
    descriptorSet->get()->setTexture(descriptorSet->textureIndex, params.texture,
                                     kestra::RenderTextureLayout::SHADER_READ, nullptr);

    const Constants constants = constantsFor(params);
    static const bool trace = platform::debug_switches::is_set(platform::debug_switches::trace);
    // Shared by all renderers in the process. With tracing on, renders 1, 121, 241 and so on are
    // reported.
    static std::uint32_t renders = 0;
    renders++;
    if (trace && (renders % 120) == 1) {
        std::int32_t view[4];
        params.vi->viewRectangle(view);
        std::fprintf(stderr,
                     "[qzv][viblit#%d] vi.fbSize=%ux%u videoRes=(%.0f,%.0f) texRes=(%.0f,%.0f) gamma=%d whole=%d "
                     "rows=%u\n",
                     static_cast<int>(renders), static_cast<unsigned>(view[0]), static_cast<unsigned>(view[1]),
                     constants.videoResolution[0], constants.videoResolution[1], constants.textureResolution[0],
                     constants.textureResolution[1], static_cast<int>(constants.gamma), static_cast<int>(wholeTexels),
                     static_cast<unsigned>(rows));
    }
    if (rows > 1) {
        drawRows(params, record, constants, viewport, scissor, rows);
        return;
    }
    const std::int32_t bands = bandsFor(params, scissor.bottom - scissor.top);
    for (std::int32_t band = 0; band < bands; band++) {
        if (band > 0) {
            params.submitBand();
            // Submitting a band ends the recorded pass, so the framebuffer is bound again before
            // the next draw. bandsFor allows more than one band only when it is set.
            params.commandList->setFramebuffer(params.framebuffer);
        }
        const std::int32_t span = scissor.bottom - scissor.top;
        // Bands differ only in the scissor; the viewport stays whole, so the picture's mapping is
        // the same across the seams. Rows 18 to 1044 in 4 bands split at 274, 531 and 787.
        const kestra::RenderRect rowsOfBand{scissor.left, scissor.top + span * band / bands, scissor.right,
                                            scissor.top + span * (band + 1) / bands};
        bindPass(params, record, constants, viewport, rowsOfBand);
        params.commandList->drawInstanced(3, 1, 0, 0);
    }
}

} // namespace Lanth
