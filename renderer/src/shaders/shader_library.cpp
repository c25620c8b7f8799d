/*
 * Builds the renderer's fixed pipelines from embedded shader programs and stores each with its
 * layout in a ShaderRecord of the library. A short-lived Setup picks the blob form for the
 * device's shader format, builds layouts from descriptor sets made without a device, and creates
 * compute or full-screen graphics pipelines from them. Within a record the layout always comes
 * before the pipeline, because the pipeline description points at it. One set-up call makes the
 * samplers and the passes that do not depend on the sample count; the other makes the passes that
 * go with a given multisampling setting.
 */
#include "lanth/shaders/shader_library.hpp"

#include "lanth/embedded_shaders.hpp"
#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/shaders/pipeline_layout_builder.hpp"
#include "lanth/target_formats.hpp"

#include <cfloat>
#include <initializer_list>

namespace Lanth {

ShaderRecord::~ShaderRecord() {
    // The layout is released before the pipeline; leaving it to the compiler would make the order
    // depend on how the members are declared.
    pipelineLayout.reset();
    pipeline.reset();
}

SamplerSet::~SamplerSet() {
    // Samplers go in the reverse of their slot order. The index is unsigned, so the loop counts
    // from Count down to 1 and subtracts inside; a test for i >= 0 would never end.
    for (std::uint32_t i = Count; i > 0; i--) {
        samplers[i - 1].reset();
    }
}

namespace {

using kestra::RenderShaderStageFlags;

// What one set-up call shares: the device, the blob form the interface takes
// and one layout builder.
class Setup {
public:
    // The shader format is read once and then used for both choosing the blob and creating the
    // shader, so the two cannot disagree. Neither pointer may be null when a set-up call starts.
    Setup(kestra::RenderInterface* renderInterface, kestra::RenderDevice* renderDevice)
        : device(renderDevice), format(renderInterface->getCapabilities().shaderFormat) {}

    std::unique_ptr<kestra::RenderShader> shader(EmbeddedShader id, const char* entryPoint) const {
        // The same embedded id can yield different bytes for different formats; form carries the
        // pointer and size that go with this one.
        ShaderBlobForm form = shaderBlobForm(embeddedShader(id), format);
        return device->createShader(form.data, form.size, entryPoint, format);
    }

    std::unique_ptr<kestra::RenderShader> computeShader(EmbeddedShader id) const { return shader(id, "CSMain"); }
    std::unique_ptr<kestra::RenderShader> pixelShader(EmbeddedShader id) const { return shader(id, "PSMain"); }

    // pushSize 0: no push constants.
    std::unique_ptr<kestra::RenderPipelineLayout> layout(std::initializer_list<const DescriptorSetBase*> sets,
                                                         std::uint32_t pushSize, RenderShaderStageFlags stage) {
        // The builder is shared by all layouts of this Setup, so each one is bracketed by begin
        // and end. Sets are added in list order, which therefore has to match the set order the
        // shader expects.
        builder.begin();
        if (pushSize > 0) {
            builder.addPushConstant(0, 0, 0, pushSize, stage);
        }
        for (const DescriptorSetBase* set : sets) {
            builder.addDescriptorSet(*set);
        }
        builder.end();
        return builder.create(device);
    }

    std::unique_ptr<kestra::RenderPipelineLayout> computeLayout(std::initializer_list<const DescriptorSetBase*> sets,
                                                                std::uint32_t pushSize) {
        return layout(sets, pushSize, RenderShaderStageFlags::COMPUTE);
    }

    std::unique_ptr<kestra::RenderPipelineLayout> pixelLayout(std::initializer_list<const DescriptorSetBase*> sets,
                                                              std::uint32_t pushSize) {
        return layout(sets, pushSize, RenderShaderStageFlags::PIXEL);
    }

    // The record's pipeline from its layout and the program.
    void computePipeline(ShaderRecord& record, EmbeddedShader id) const {
        // The description holds raw pointers, so the program must live until createComputePipeline
        // returns; it is released afterwards. The record needs its layout already, or the
        // description gets a null one.
        std::unique_ptr<kestra::RenderShader> program = computeShader(id);
        kestra::RenderComputePipelineDesc desc;
        desc.pipelineLayout = record.pipelineLayout.get();
        desc.computeShader = program.get();
        record.pipeline = device->createComputePipeline(desc);
    }

    void computePass(ShaderRecord& record, std::initializer_list<const DescriptorSetBase*> sets, std::uint32_t pushSize,
                     EmbeddedShader id) {
        // Assigning the layout first is what makes it available to computePipeline, which reads it
        // back from the record.
        record.pipelineLayout = computeLayout(sets, pushSize);
        computePipeline(record, id);
    }

    // A compute pass over one set of class Set, made without a device from `args`.
    template <typename Set, typename... Args>
    void computePass(ShaderRecord& record, std::uint32_t pushSize, EmbeddedShader id, const Args&... args) {
        // The set serves only to describe its ranges, so a null device is enough and it can go out
        // of scope once the layout exists. Extra arguments, such as the library itself, go to the
        // set's constructor after the device.
        Set set(nullptr, args...);
        computePass(record, {&set}, pushSize, id);
    }

    // The fixed state of a full-screen pass into one colour target.
    kestra::RenderGraphicsPipelineDesc graphicsDesc(const ShaderRecord& record,
                                                    const kestra::RenderShader* vertexShader,
                                                    const kestra::RenderShader* pixelShader,
                                                    kestra::RenderFormat colorFormat) const {
        // Gives the baseline that callers then adjust: no depth, stencil, blending or culling, and
        // default multisampling. Being returned by value, each description can be changed without
        // touching another. The record's layout must be set before the call, and both shaders must
        // outlive the creation of the pipeline, since only their addresses are kept.
        kestra::RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = record.pipelineLayout.get();
        desc.vertexShader = vertexShader;
        desc.pixelShader = pixelShader;
        desc.depthFunction = kestra::RenderComparisonFunction::NEVER;
        desc.depthClipEnabled = false;
        desc.depthEnabled = false;
        desc.depthWriteEnabled = false;
        desc.stencilEnabled = false;
        desc.stencilReadMask = 0xFF;
        desc.stencilWriteMask = 0xFF;
        desc.stencilFrontFace = {};
        desc.stencilBackFace = {};
        desc.stencilFrontFace.compareFunction = kestra::RenderComparisonFunction::ALWAYS;
        desc.stencilBackFace.compareFunction = kestra::RenderComparisonFunction::ALWAYS;
        desc.multisampling = {};
        desc.alphaToCoverageEnabled = false;
        desc.primitiveTopology = kestra::RenderPrimitiveTopology::TRIANGLE_LIST;
        // A full-screen triangle has no back side worth removing, and with culling off the winding
        // order below has no effect on what is drawn.
        desc.cullMode = kestra::RenderCullMode::NONE;
        desc.frontFace = kestra::RenderFrontFace::CLOCKWISE;
        desc.renderTargetFormat[0] = colorFormat;
        desc.renderTargetBlend[0] = {};
        // The four low bits enable writes to red, green, blue and alpha.
        desc.renderTargetBlend[0].renderTargetWriteMask = 0xF;
        desc.renderTargetCount = 1;
        desc.logicOpEnabled = false;
        // No depth target is attached by default; setDepthWrite replaces this together with the
        // depth switches.
        desc.depthTargetFormat = kestra::RenderFormat::UNKNOWN;
        return desc;
    }

    std::unique_ptr<kestra::RenderPipeline> graphicsPipeline(const kestra::RenderGraphicsPipelineDesc& desc) const {
        return device->createGraphicsPipeline(desc);
    }

    kestra::RenderDevice* device;
    kestra::RenderShaderFormat format;
    PipelineLayoutBuilder builder;
};

// Colour = source alpha over destination; alpha = source plus what the source leaves.
void setAlphaBlend(kestra::RenderGraphicsPipelineDesc& desc) {
    // Only target 0 is changed, the one that graphicsDesc sets up. With source colour 1.0 and
    // alpha 0.25 over colour 0.2 and alpha 0.5, the colour becomes 0.25 + 0.15 = 0.4 and the alpha
    // 0.25 + 0.375 = 0.625.
    kestra::RenderBlendDesc& blend = desc.renderTargetBlend[0];
    blend.blendEnabled = true;
    blend.srcBlend = kestra::RenderBlend::SRC_ALPHA;
    blend.dstBlend = kestra::RenderBlend::INV_SRC_ALPHA;
    blend.blendOp = kestra::RenderBlendOperation::ADD;
    blend.srcBlendAlpha = kestra::RenderBlend::ONE;
    blend.dstBlendAlpha = kestra::RenderBlend::INV_SRC_ALPHA;
    blend.blendOpAlpha = kestra::RenderBlendOperation::ADD;
}

// Lets a full-screen pass replace the depth buffer. The depth test has to be on for writes to
// happen at all, and ALWAYS lets every covered sample through whatever depth was there before. The
// colour target set by graphicsDesc remains in the description.
void setDepthWrite(kestra::RenderGraphicsPipelineDesc& desc) {
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.depthFunction = kestra::RenderComparisonFunction::ALWAYS;
    desc.depthTargetFormat = targetDepthFormat();
}

// Fills slots 0 to 8 with each pairing of wrap, mirror and clamp, and slot 9 with a border
// sampler. One description is reused throughout, so a field set here holds for every later sampler
// unless it is overwritten.
void createSamplers(SamplerSet& set, kestra::RenderDevice* device, kestra::RenderFilter filter, bool anisotropy) {
    using Mode = kestra::RenderTextureAddressMode;
    const Mode modes[3] = {Mode::WRAP, Mode::MIRROR, Mode::CLAMP};
    kestra::RenderSamplerDesc desc;
    desc.minFilter = filter;
    desc.magFilter = filter;
    desc.mipmapMode = kestra::RenderMipmapMode::LINEAR;
    desc.addressW = Mode::CLAMP;
    desc.mipLODBias = -0.25f;
    // The limit is filled in for both kinds of set, but matters only where anisotropy is enabled.
    desc.maxAnisotropy = 16;
    desc.anisotropyEnabled = anisotropy;
    desc.comparisonFunc = kestra::RenderComparisonFunction::NEVER;
    desc.comparisonEnabled = false;
    desc.borderColor = kestra::RenderBorderColor::OPAQUE_BLACK;
    desc.minLOD = 0.0f;
    // The largest float leaves the mip chain without an upper limit, so the texture's own level
    // count decides.
    desc.maxLOD = FLT_MAX;
    desc.shaderVisibility = 1;
    for (std::uint32_t u = 0; u < 3; u++) {
        for (std::uint32_t v = 0; v < 3; v++) {
            desc.addressU = modes[u];
            desc.addressV = modes[v];
            // U picks the group of three and V the place in it: mirror in U (1) with clamp in V
            // (2) lands in slot 5. Code that looks a sampler up by its modes has to use the same
            // order.
            set.samplers[u * 3 + v] = device->createSampler(desc);
        }
    }
    // The VI blit's sampler samples at level 0 only, where anisotropy has no
    // footprint to work on; a device that still takes its extra samples
    // (lavapipe) smears the picture and takes three times the blit's time.
    desc.addressU = Mode::BORDER;
    // Coordinates outside the picture now return the opaque black set above; the nine other
    // samplers never use the border colour. Filter, bias and level range carry over from them.
    desc.addressV = Mode::BORDER;
    desc.anisotropyEnabled = false;
    set.samplers[9] = device->createSampler(desc);
}

// The program built for this many samples, or false.
bool multisampledBlobs(std::uint32_t sampleCount, EmbeddedShader& toDepth, EmbeddedShader& toColor,
                       EmbeddedShader& resolve) {
    // The count is tied to the program, so each supported count has its own three. For 1, 16 or
    // any other value the out parameters keep what the caller put in them and must not be used.
    switch (sampleCount) {
    case 2:
        toDepth = EmbeddedShader::TargetCopyToDepthMS2PS;
        toColor = EmbeddedShader::TargetCopyToColorMS2PS;
        resolve = EmbeddedShader::TextureResolveMS2PS;
        return true;
    case 4:
        toDepth = EmbeddedShader::TargetCopyToDepthMS4PS;
        toColor = EmbeddedShader::TargetCopyToColorMS4PS;
        resolve = EmbeddedShader::TextureResolveMS4PS;
        return true;
    case 8:
        toDepth = EmbeddedShader::TargetCopyToDepthMS8PS;
        toColor = EmbeddedShader::TargetCopyToColorMS8PS;
        resolve = EmbeddedShader::TextureResolveMS8PS;
        return true;
    default: return false;
    }
}

} // namespace

// The precision choice must be settled before set-up, because usesHDR selects the colour format
// that goes into the pipelines. Changing it later would not alter pipelines that already exist.
ShaderLibrary::ShaderLibrary(bool highPrecision, bool hardwareResolve)
    : usesHDR(highPrecision), usesHardwareResolve(hardwareResolve) {}

void ShaderLibrary::setupCommonShaders(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device) {
    Setup setup(renderInterface, device);
    // One vertex shader serves every graphics pass in this method, so it is kept until the end;
    // the descriptions point at it without owning it.
    std::unique_ptr<kestra::RenderShader> vertexShader = setup.shader(EmbeddedShader::FullscreenVS, "VSMain");
    const kestra::RenderFormat colorFormat = targetColorFormat(usesHDR);

    // The samplers come before any pass because some sets below are built from the library itself
    // or directly from slot 9. Only the linear set asks for anisotropic filtering.
    createSamplers(nearestSamplers, device, kestra::RenderFilter::NEAREST, false);
    createSamplers(linearSamplers, device, kestra::RenderFilter::LINEAR, true);

    setup.computePass<BicubicScalingDescriptorSet>(bicubicScaling, 16, EmbeddedShader::BicubicScalingCS, *this);
    {
        DownsampleDescriptorSet set(nullptr);
        // The layout has to be stored before graphicsDesc is called on the record, as that call
        // copies the layout's address. The same order recurs in each graphics block.
        boxFilter.pipelineLayout = setup.pixelLayout({&set}, 24);
        std::unique_ptr<kestra::RenderShader> pixelShader = setup.pixelShader(EmbeddedShader::BoxFilterPS);
        boxFilter.pipeline =
            setup.graphicsPipeline(setup.graphicsDesc(boxFilter, vertexShader.get(), pixelShader.get(), colorFormat));
    }
    {
        ComposeDescriptorSet set(nullptr, *this);
        compose.pipelineLayout = setup.pixelLayout({&set}, 0);
        std::unique_ptr<kestra::RenderShader> pixelShader = setup.pixelShader(EmbeddedShader::ComposePS);
        // This target is always 32-bit float per channel, independent of usesHDR, unlike the
        // passes that use colorFormat. Its result is blended over what the target holds.
        kestra::RenderGraphicsPipelineDesc desc = setup.graphicsDesc(compose, vertexShader.get(), pixelShader.get(),
                                                                     kestra::RenderFormat::R32G32B32A32_FLOAT);
        setAlphaBlend(desc);
        compose.pipeline = setup.graphicsPipeline(desc);
    }
    // Neither sets nor push constants, so the layout is empty; the pass still gets one because a
    // pipeline needs a layout.
    setup.computePass(idle, {}, 0, EmbeddedShader::IdleCS);
    setup.computePass<RAMUploadBufferDescriptorSet>(fbChangesClear, 0, EmbeddedShader::FbChangesClearCS);
    {
        RAMUploadTargetDescriptorSet target(nullptr);
        ScratchTextureDescriptorSet scratch(nullptr);
        // Both passes take the same two sets in the same order and 36 bytes of push constants, so
        // they differ only in the program.
        setup.computePass(fbChangesUploadCompare, {&target, &scratch}, 36, EmbeddedShader::FbChangesUploadCompareCS);
        setup.computePass(fbChangesUpload, {&target, &scratch}, 36, EmbeddedShader::FbChangesUploadCS);
    }
    setup.computePass<ReinterpretDescriptorSet>(fbReinterpret, 64, EmbeddedShader::FbReinterpretCS);
    {
        RAMReadbackDescriptorSet output(nullptr);
        RAMReadbackBufferDescriptorSet input(nullptr);
        // The compute passes write through an output set placed before the input set. The pixel
        // passes further down take the input alone, since their output is the render target.
        fbReadbackColor.pipelineLayout = setup.computeLayout({&output, &input}, 36);
        fbReadbackDepth.pipelineLayout = setup.computeLayout({&output, &input}, 36);
        fbReadbackDepthMS.pipelineLayout = setup.computeLayout({&output, &input}, 36);
        setup.computePipeline(fbReadbackColor, EmbeddedShader::FbReadbackColorCS);
        setup.computePipeline(fbReadbackDepth, EmbeddedShader::FbReadbackDepthCS);
        setup.computePipeline(fbReadbackDepthMS, EmbeddedShader::FbReadbackDepthMSCS);
        // A buffer copy of Direct3D 12 wants rows of 256 bytes; Vulkan's take any length.
        readbacksByPixels = setup.format == kestra::RenderShaderFormat::SPIRV;
        const std::unique_ptr<kestra::RenderShader> colorShader = setup.pixelShader(EmbeddedShader::FbReadbackColorPS);
        const std::unique_ptr<kestra::RenderShader> depthShader = setup.pixelShader(EmbeddedShader::FbReadbackDepthPS);
        // Makes a readback pass that draws into a target whose format follows from siz. The
        // layout's push constant size is taken from FbCommonCB, so it follows that struct when
        // fields are added. The shaders are passed as plain pointers and stay owned outside the
        // lambda.
        const auto pixelPass = [&](ShaderRecord& record, const kestra::RenderShader* pixelShader, std::uint32_t siz) {
            record.pipelineLayout = setup.pixelLayout({&input}, sizeof(FbCommonCB));
            record.pipeline =
                setup.graphicsPipeline(setup.graphicsDesc(record, vertexShader.get(), pixelShader, ramViewFormat(siz)));
        };
        // One colour program serves three target formats: siz 1, 2 and 3 go with the 8, 16 and 32
        // records. Depth is read back with siz 2 only. These are created for either shader format;
        // readbacksByPixels is just a flag.
        pixelPass(fbReadbackColorPixels8, colorShader.get(), 1);
        pixelPass(fbReadbackColorPixels16, colorShader.get(), 2);
        pixelPass(fbReadbackColorPixels32, colorShader.get(), 3);
        pixelPass(fbReadbackDepthPixels, depthShader.get(), 2);
    }
    setup.computePass<TextureFilterDescriptorSet>(gaussianFilter, 16, EmbeddedShader::GaussianFilterCS, *this);
    setup.computePass<HistogramAverageDescriptorSet>(histogramAverage, 20, EmbeddedShader::HistogramAverageCS);
    setup.computePass<HistogramClearDescriptorSet>(histogramClear, 0, EmbeddedShader::HistogramClearCS);
    setup.computePass<HistogramSetDescriptorSet>(histogramSet, 4, EmbeddedShader::HistogramSetCS);
    setup.computePass<LuminanceHistogramDescriptorSet>(luminanceHistogram, 16, EmbeddedShader::LuminanceHistogramCS);
    // The variants of the framebuffer renderer set are not interchangeable: each pass has to be
    // bound with a set of the class named here, and its push constants must fit the byte count
    // given.
    setup.computePass<FramebufferRendererDescriptorSetA>(rspModify, 4, EmbeddedShader::RSPModifyCS);
    setup.computePass<FramebufferRendererDescriptorSetB>(rspProcess, 16, EmbeddedShader::RSPProcessCS);
    setup.computePass<SmoothNormalDescriptorSet>(rspSmoothNormal, 8, EmbeddedShader::RSPSmoothNormalCS);
    setup.computePass<DrawBuffersDescriptorSet>(rspWorld, 16, EmbeddedShader::RSPWorldCS);
    {
        TextureCopyDescriptorSet set(nullptr);
        textureCopy.pipelineLayout = setup.pixelLayout({&set}, 16);
        std::unique_ptr<kestra::RenderShader> pixelShader = setup.pixelShader(EmbeddedShader::TextureCopyPS);
        // Blending stays off, so a copy overwrites the target, alpha included.
        textureCopy.pipeline =
            setup.graphicsPipeline(setup.graphicsDesc(textureCopy, vertexShader.get(), pixelShader.get(), colorFormat));
    }
    setup.computePass<TextureDecodeDescriptorSet>(textureDecode, 32, EmbeddedShader::TextureDecodeCS);

    // The VI blit renders into the swap chain's format whatever the targets use.
    VIDescriptorSet linearSet(nullptr, linearSamplers[9]);
    // Slot 9 is the border sampler, not one of the nine addressing pairs. The two sets differ in
    // their filter alone, which lets one program serve both the point and the linear pass.
    VIDescriptorSet pointSet(nullptr, nearestSamplers[9]);
    // Every video pass shares the 20-byte push constant block, so a caller can switch between them
    // without changing the data it pushes. The set argument decides the filter and the shader
    // argument the scaling and gamma handling.
    const auto viPass = [&](ShaderRecord& record, const VIDescriptorSet& set, const kestra::RenderShader* pixelShader) {
        record.pipelineLayout = setup.pixelLayout({&set}, 20);
        record.pipeline = setup.graphicsPipeline(
            setup.graphicsDesc(record, vertexShader.get(), pixelShader, kestra::RenderFormat::B8G8R8A8_UNORM));
    };
    const std::unique_ptr<kestra::RenderShader> plainShader = setup.pixelShader(EmbeddedShader::VideoInterfacePS);
    const std::unique_ptr<kestra::RenderShader> scalingShader =
        setup.pixelShader(EmbeddedShader::VideoInterfacePixelScalingPS);
    // Pixel scaling goes with the linear set, as its program runs with filtered samples; plain
    // output exists for both filters.
    viPass(videoInterfacePoint, pointSet, plainShader.get());
    viPass(videoInterfaceLinear, linearSet, plainShader.get());
    viPass(videoInterfacePixelScaling, linearSet, scalingShader.get());
    const std::unique_ptr<kestra::RenderShader> plainNoGammaShader =
        setup.pixelShader(EmbeddedShader::VideoInterfaceNoGammaPS);
    const std::unique_ptr<kestra::RenderShader> scalingNoGammaShader =
        setup.pixelShader(EmbeddedShader::VideoInterfacePixelScalingNoGammaPS);
    // The same pairing of sets and filters as above, with the programs swapped for their no-gamma
    // versions.
    viPass(videoInterfacePointNoGamma, pointSet, plainNoGammaShader.get());
    viPass(videoInterfaceLinearNoGamma, linearSet, plainNoGammaShader.get());
    viPass(videoInterfacePixelScalingNoGamma, linearSet, scalingNoGammaShader.get());
    const std::unique_ptr<kestra::RenderShader> wholeTexelsShader =
        setup.pixelShader(EmbeddedShader::VideoInterfaceWholeTexelsPS);
    viPass(videoInterfaceWholeTexels, pointSet, wholeTexelsShader.get());
    // The shader here is a temporary that lives until the end of the full statement, so its
    // pointer stays valid while viPass creates the pipeline.
    viPass(videoInterfacePixelScalingRows, linearSet,
           setup.pixelShader(EmbeddedShader::VideoInterfacePixelScalingRowsPS).get());
}

// Builds the passes for one multisampling setting. A pipeline's sample count has to match the
// target it draws into, so a new setting needs another call. Such a call assigns new layouts and
// pipelines to the same records, so work still using the old ones has to be finished first.
void ShaderLibrary::setupMultisamplingShaders(kestra::RenderInterface* renderInterface, kestra::RenderDevice* device,
                                              const kestra::RenderMultisampling& multisampling) {
    Setup setup(renderInterface, device);
    std::unique_ptr<kestra::RenderShader> vertexShader = setup.shader(EmbeddedShader::FullscreenVS, "VSMain");
    const kestra::RenderFormat colorFormat = targetColorFormat(usesHDR);

    {
        ScratchTextureMSDescriptorSet set(nullptr);
        // This is the read-only scratch set, whose range numbers start at 1; the compute passes
        // that write the scratch textures use the other class, which starts at 0.
        fbChangesDrawColor.pipelineLayout = setup.pixelLayout({&set}, 8);
        fbChangesDrawDepth.pipelineLayout = setup.pixelLayout({&set}, 8);
        std::unique_ptr<kestra::RenderShader> colorShader = setup.pixelShader(EmbeddedShader::FbChangesDrawColorPS);
        std::unique_ptr<kestra::RenderShader> depthShader = setup.pixelShader(EmbeddedShader::FbChangesDrawDepthPS);
        kestra::RenderGraphicsPipelineDesc desc =
            setup.graphicsDesc(fbChangesDrawColor, vertexShader.get(), colorShader.get(), colorFormat);
        // Set on every count, including 1, because these passes draw straight into the render
        // targets.
        desc.multisampling = multisampling;
        fbChangesDrawColor.pipeline = setup.graphicsPipeline(desc);
        // Assigning a fresh description drops the multisampling set for the colour pass, so it has
        // to be set again. Without that the depth pipeline would fall back to the default.
        desc = setup.graphicsDesc(fbChangesDrawDepth, vertexShader.get(), depthShader.get(), colorFormat);
        desc.multisampling = multisampling;
        setDepthWrite(desc);
        fbChangesDrawDepth.pipeline = setup.graphicsPipeline(desc);
    }

    EmbeddedShader toDepthMS{};
    EmbeddedShader toColorMS{};
    EmbeddedShader resolveMS{};
    // Gates three records: the two multisampled target copies and the texture resolve. With 4
    // samples all three get their 4-sample programs; with 1 sample none of them is created by this
    // call.
    const bool multisampled = multisampledBlobs(multisampling.sampleCount, toDepthMS, toColorMS, resolveMS);
    {
        TargetCopyDescriptorSet set(nullptr);
        targetCopyToDepth.pipelineLayout = setup.pixelLayout({&set}, 4);
        targetCopyToColor.pipelineLayout = setup.pixelLayout({&set}, 4);
        if (multisampled) {
            targetCopyToDepthMS.pipelineLayout = setup.pixelLayout({&set}, 4);
            targetCopyToColorMS.pipelineLayout = setup.pixelLayout({&set}, 4);
        }

        std::unique_ptr<kestra::RenderShader> toColor = setup.pixelShader(EmbeddedShader::TargetCopyToColorPS);
        // The plain copies keep the default multisampling even when the setting asks for more
        // samples; only the MS records below take it over.
        targetCopyToColor.pipeline = setup.graphicsPipeline(
            setup.graphicsDesc(targetCopyToColor, vertexShader.get(), toColor.get(), colorFormat));
        if (multisampled) {
            std::unique_ptr<kestra::RenderShader> program = setup.pixelShader(toColorMS);
            kestra::RenderGraphicsPipelineDesc desc =
                setup.graphicsDesc(targetCopyToColorMS, vertexShader.get(), program.get(), colorFormat);
            desc.multisampling = multisampling;
            targetCopyToColorMS.pipeline = setup.graphicsPipeline(desc);
        }

        std::unique_ptr<kestra::RenderShader> toDepth = setup.pixelShader(EmbeddedShader::TargetCopyToDepthPS);
        kestra::RenderGraphicsPipelineDesc desc =
            setup.graphicsDesc(targetCopyToDepth, vertexShader.get(), toDepth.get(), colorFormat);
        setDepthWrite(desc);
        targetCopyToDepth.pipeline = setup.graphicsPipeline(desc);
        if (multisampled) {
            std::unique_ptr<kestra::RenderShader> program = setup.pixelShader(toDepthMS);
            // The description is reused after the plain depth copy, so both the depth state and
            // the multisampling are applied anew on top of the baseline.
            desc = setup.graphicsDesc(targetCopyToDepthMS, vertexShader.get(), program.get(), colorFormat);
            setDepthWrite(desc);
            desc.multisampling = multisampling;
            targetCopyToDepthMS.pipeline = setup.graphicsPipeline(desc);
        }
    }
    {
        PostProcessDescriptorSet set(nullptr, *this);
        // No push constants here: the pass gets its input entirely through the set, which is built
        // from the library.
        postProcess.pipelineLayout = setup.pixelLayout({&set}, 0);
        std::unique_ptr<kestra::RenderShader> pixelShader = setup.pixelShader(EmbeddedShader::PostProcessPS);
        kestra::RenderGraphicsPipelineDesc desc =
            setup.graphicsDesc(postProcess, vertexShader.get(), pixelShader.get(), colorFormat);
        setAlphaBlend(desc);
        desc.multisampling = multisampling;
        postProcess.pipeline = setup.graphicsPipeline(desc);
    }
    {
        // The texture set depends on whether the device supports ray tracing, so the layout can
        // differ between devices. A set bound later has to be built with the same answer.
        RasterTexturesDescriptorSet textures(nullptr, *this, device->getCapabilities().raytracing);
        RasterSamplersDescriptorSet samplers(nullptr, 0);
        RasterFramebufferDescriptorSet framebuffer(nullptr);
        // The sampler set is listed twice on purpose: the layout gets two separate set positions
        // with the same ranges, and the framebuffer set ends up fourth.
        shadingBuffersRaster.pipelineLayout = setup.pixelLayout({&textures, &samplers, &samplers, &framebuffer}, 0);
        std::unique_ptr<kestra::RenderShader> pixelShader = setup.pixelShader(EmbeddedShader::ShadingBuffersRasterPS);
        kestra::RenderGraphicsPipelineDesc desc =
            setup.graphicsDesc(shadingBuffersRaster, vertexShader.get(), pixelShader.get(), colorFormat);
        setAlphaBlend(desc);
        desc.multisampling = multisampling;
        shadingBuffersRaster.pipeline = setup.graphicsPipeline(desc);
    }
    {
        RasterDrawDescriptorSet draw(nullptr);
        RasterFramebufferDescriptorSet framebuffer(nullptr);
        rspVertexTestZ.pipelineLayout = setup.computeLayout({&draw, &framebuffer}, 24);
        // Both variants are made whatever the sample count is, as these compute programs are not
        // chosen by it. They share the sets and the 24-byte push constants, and only the program
        // tells them apart.
        rspVertexTestZMS.pipelineLayout = setup.computeLayout({&draw, &framebuffer}, 24);
        setup.computePipeline(rspVertexTestZ, EmbeddedShader::RSPVertexTestZCS);
        setup.computePipeline(rspVertexTestZMS, EmbeddedShader::RSPVertexTestZMSCS);
    }
    if (multisampled) {
        TextureCopyDescriptorSet set(nullptr);
        textureResolve.pipelineLayout = setup.pixelLayout({&set}, 16);
        std::unique_ptr<kestra::RenderShader> program = setup.pixelShader(resolveMS);
        // Multisampling is left at the default: the samples are read from the source texture,
        // while the target being drawn holds the resolved picture.
        textureResolve.pipeline =
            setup.graphicsPipeline(setup.graphicsDesc(textureResolve, vertexShader.get(), program.get(), colorFormat));
    }
}

} // namespace Lanth
