/*
 * Translates a graphics pipeline description into the linked Vulkan create infos that pipeline
 * creation reads, along with helpers for render pass attachments, sample locations and
 * specialization constants. The builder fills vectors and records inside one caller-owned state
 * object and ties them together with pointers, ending with the top-level create info. The caller
 * adds the layout and render pass, and must keep the state in place and unchanged until the native
 * call is done. Enumeration values with no counterpart become Vulkan's MAX_ENUM values, and no
 * error is reported here.
 */
#include "vulkan/vulkan_pipeline_state.hpp"

#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_shader.hpp"

namespace kestra {

namespace {

// Value v of an enumeration whose values 1..last follow the native order from 0.
template <typename Native, typename Value>
Native shifted(Value value, std::uint32_t last, Native invalid) {
    // With last = 8, value 1 gives 0 and 8 gives 7, while 0 and 9 give invalid. The unsigned cast
    // turns a negative value into a large one, so the upper bound catches it too.
    auto number = static_cast<std::uint32_t>(value);
    return number >= 1 && number <= last ? static_cast<Native>(number - 1) : invalid;
}

// Appends one stage, or nothing for a null shader, so optional stages need no test at the call.
// The entry point name is borrowed from the shader, which must therefore live until the pipeline
// is created.
void addStage(VulkanGraphicsPipelineState& state, const RenderShader* shader, VkShaderStageFlagBits stage,
              const VkSpecializationInfo* specialization) {
    if (shader == nullptr) {
        return;
    }
    const auto* native = static_cast<const VulkanShader*>(shader);
    VkPipelineShaderStageCreateInfo info =
        vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    info.stage = stage;
    info.module = native->vk;
    info.pName = native->entryPointName.c_str();
    info.pSpecializationInfo = specialization;
    state.stages.push_back(info);
}

// The description holds one pair of masks and one reference for both faces, so front and back
// differ only in their operations and comparison.
VkStencilOpState stencilFace(const RenderStencilFace& face, const RenderGraphicsPipelineDesc& desc) {
    VkStencilOpState op = {};
    op.failOp = toVk(face.failOp);
    op.passOp = toVk(face.passOp);
    op.depthFailOp = toVk(face.depthFailOp);
    op.compareOp = vulkanCompareOp(face.compareFunction);
    op.compareMask = desc.stencilReadMask;
    op.writeMask = desc.stencilWriteMask;
    op.reference = desc.stencilReference;
    return op;
}

} // namespace

// Relies on the source values 1 to 8 running in Vulkan's order from NEVER (0) to ALWAYS (7);
// inserting a value in the middle would shift the meaning of those after it.
VkCompareOp vulkanCompareOp(RenderComparisonFunction function) {
    return shifted(function, 8, VK_COMPARE_OP_MAX_ENUM);
}

VkStencilOp toVk(RenderStencilOp op) {
    return shifted(op, 8, VK_STENCIL_OP_MAX_ENUM);
}

// A table, because the source order differs from Vulkan's: value 5 picks entry 4, SRC_ALPHA, whose
// native number is 6. The entries must stay in source order, and the bound of 17 must match their
// number.
VkBlendFactor toVk(RenderBlend blend) {
    static constexpr VkBlendFactor factors[] = {
        VK_BLEND_FACTOR_ZERO,
        VK_BLEND_FACTOR_ONE,
        VK_BLEND_FACTOR_SRC_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
        VK_BLEND_FACTOR_DST_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
        VK_BLEND_FACTOR_DST_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
        VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
        VK_BLEND_FACTOR_CONSTANT_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR,
        VK_BLEND_FACTOR_SRC1_COLOR,
        VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR,
        VK_BLEND_FACTOR_SRC1_ALPHA,
        VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA,
    };
    auto value = static_cast<std::uint32_t>(blend);
    return value >= 1 && value <= 17 ? factors[value - 1] : VK_BLEND_FACTOR_MAX_ENUM;
}

// Values 1 to 5 become ADD, SUBTRACT, REVERSE_SUBTRACT, MIN and MAX.
VkBlendOp toVk(RenderBlendOperation operation) {
    return shifted(operation, 5, VK_BLEND_OP_MAX_ENUM);
}

// A table for the same reason as the blend factors: value 2 is SET, which Vulkan numbers 15.
VkLogicOp toVk(RenderLogicOperation operation) {
    static constexpr VkLogicOp ops[] = {
        VK_LOGIC_OP_CLEAR,       VK_LOGIC_OP_SET,          VK_LOGIC_OP_COPY,       VK_LOGIC_OP_COPY_INVERTED,
        VK_LOGIC_OP_NO_OP,       VK_LOGIC_OP_INVERT,       VK_LOGIC_OP_AND,        VK_LOGIC_OP_NAND,
        VK_LOGIC_OP_OR,          VK_LOGIC_OP_NOR,          VK_LOGIC_OP_XOR,        VK_LOGIC_OP_EQUIVALENT,
        VK_LOGIC_OP_AND_REVERSE, VK_LOGIC_OP_AND_INVERTED, VK_LOGIC_OP_OR_REVERSE, VK_LOGIC_OP_OR_INVERTED,
    };
    auto value = static_cast<std::uint32_t>(operation);
    return value >= 1 && value <= 16 ? ops[value - 1] : VK_LOGIC_OP_MAX_ENUM;
}

// Matched by name, so this mapping does not depend on how either enumeration is numbered.
VkPrimitiveTopology toVk(RenderPrimitiveTopology topology) {
    switch (topology) {
    case RenderPrimitiveTopology::POINT_LIST: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case RenderPrimitiveTopology::LINE_LIST: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case RenderPrimitiveTopology::LINE_STRIP: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case RenderPrimitiveTopology::TRIANGLE_LIST: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    case RenderPrimitiveTopology::TRIANGLE_STRIP: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    case RenderPrimitiveTopology::TRIANGLE_FAN: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN;
    default: return VK_PRIMITIVE_TOPOLOGY_MAX_ENUM;
    }
}

VkCullModeFlags toVk(RenderCullMode mode) {
    switch (mode) {
    case RenderCullMode::NONE: return VK_CULL_MODE_NONE;
    case RenderCullMode::FRONT: return VK_CULL_MODE_FRONT_BIT;
    case RenderCullMode::BACK: return VK_CULL_MODE_BACK_BIT;
    default: return VK_CULL_MODE_FLAG_BITS_MAX_ENUM;
    }
}

// The initial and final layouts are equal, so the image must already be in that layout when the
// pass begins and is still in it afterwards. Without keepStencil the stencil contents may be lost,
// which does not matter for colour formats, as they have none.
VkAttachmentDescription vulkanKeptAttachment(VkFormat format, VkSampleCountFlagBits samples, VkImageLayout layout,
                                             bool keepStencil) {
    VkAttachmentDescription attachment = {};
    attachment.format = format;
    attachment.samples = samples;
    attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachment.stencilLoadOp = keepStencil ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachment.stencilStoreOp = keepStencil ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachment.initialLayout = layout;
    attachment.finalLayout = layout;
    return attachment;
}

// Makes the first colour attachment an input attachment of the same subpass, so that a fragment
// shader can read what it draws over. Both subpass and pass are left pointing into read, which
// must outlive the creation of the pass. With no colour attachments nothing is changed.
void vulkanReadFirstColorAttachment(VkSubpassDescription& subpass, VkAttachmentReference* colorReferences,
                                    VulkanColorRead& read, VkRenderPassCreateInfo& pass) {
    if (subpass.colorAttachmentCount == 0) {
        return;
    }
    // One attachment used in two ways within a subpass needs the same layout in both references,
    // and GENERAL permits both uses. The attachment description keeps its own layout, so the pass
    // now changes the layout on entry and back on exit.
    colorReferences[0].layout = VK_IMAGE_LAYOUT_GENERAL;
    read.input = {colorReferences[0].attachment, VK_IMAGE_LAYOUT_GENERAL};
    subpass.inputAttachmentCount = 1;
    subpass.pInputAttachments = &read.input;
    subpass.flags |= VK_SUBPASS_DESCRIPTION_RASTERIZATION_ORDER_ATTACHMENT_COLOR_ACCESS_BIT_EXT;
    // The implicit dependencies start the layout change at the top of the
    // pipe, unordered with the colour writes of the passes before; these
    // take the attachment stages on both sides instead.
    constexpr VkPipelineStageFlags attachmentStages = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                                      VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                                      VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
    // Source masks hold writes only, since reads have nothing to make available to later work.
    constexpr VkAccessFlags attachmentWrites =
        VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    constexpr VkAccessFlags attachmentAccess =
        attachmentWrites | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT;
    // Entry: earlier attachment writes finish and become visible before the change to GENERAL and
    // this pass's work. The fragment shader stage and input attachment read are added on this side
    // because the shader reads the target.
    VkSubpassDependency& before = read.dependencies[0];
    before.srcSubpass = VK_SUBPASS_EXTERNAL;
    before.dstSubpass = 0;
    before.srcStageMask = attachmentStages;
    before.srcAccessMask = attachmentWrites;
    before.dstStageMask = attachmentStages | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
    before.dstAccessMask = attachmentAccess | VK_ACCESS_INPUT_ATTACHMENT_READ_BIT;
    // Exit: this pass's writes and the change back come before the attachment work of later
    // passes. Shader reads of the image after the pass are not covered and need a barrier of their
    // own.
    VkSubpassDependency& after = read.dependencies[1];
    after.srcSubpass = 0;
    after.dstSubpass = VK_SUBPASS_EXTERNAL;
    after.srcStageMask = attachmentStages;
    after.srcAccessMask = attachmentWrites;
    after.dstStageMask = attachmentStages;
    after.dstAccessMask = attachmentAccess;
    pass.dependencyCount = 2;
    pass.pDependencies = read.dependencies;
}

// Spreads the sixteen steps from -8 to 7 evenly over the range, both ends included. With a range
// of 0 to 0.9375, -8 gives 0, 0 gives 0.5 and 7 gives 0.9375. The sum value + 8 is computed as
// int, so it cannot overflow the 8-bit type.
float vulkanSampleLocationCoordinate(std::int8_t value, float rangeMin, float rangeMax) {
    return rangeMin + static_cast<float>(value + 8) * (rangeMax - rangeMin) / 15.0f;
}

// Returns false and leaves both outputs untouched when custom locations are off. Otherwise info
// points into locations, which must not change or go away while info is in use.
bool buildVulkanSampleLocations(const RenderMultisampling& multisampling, const float sampleLocationRange[2],
                                std::vector<VkSampleLocationEXT>& locations, VkSampleLocationsInfoEXT& info) {
    if (!multisampling.sampleLocationsEnabled) {
        return false;
    }
    locations.clear();
    // At most 16 locations are read from the description, whatever sample count it gives.
    const std::uint32_t count = multisampling.sampleCount < 16 ? multisampling.sampleCount : 16;
    for (std::uint32_t i = 0; i < count; i++) {
        const RenderMultisamplingLocation& location = multisampling.sampleLocations[i];
        locations.push_back(
            {vulkanSampleLocationCoordinate(location.x, sampleLocationRange[0], sampleLocationRange[1]),
             vulkanSampleLocationCoordinate(location.y, sampleLocationRange[0], sampleLocationRange[1])});
    }
    info = vulkanRecord<VkSampleLocationsInfoEXT>(VK_STRUCTURE_TYPE_SAMPLE_LOCATIONS_INFO_EXT);
    info.sampleLocationsPerPixel = toVkSampleCount(multisampling.sampleCount);
    // A grid of one pixel: every pixel uses the same pattern, so one location per sample is
    // enough.
    info.sampleLocationGridSize = {1, 1};
    info.sampleLocationsCount = static_cast<std::uint32_t>(locations.size());
    info.pSampleLocations = locations.data();
    return true;
}

// Packs the constants into one data block with a map entry for each. Two constants with indices 7
// and 2 give the entries {7, 0, 4} and {2, 4, 4} and a data size of 8. The returned pointer refers
// to this object and holds until the next build; null means no specialization.
const VkSpecializationInfo* VulkanSpecialization::build(const RenderSpecConstant* constants, std::uint32_t count) {
    entries.clear();
    data.clear();
    if (count == 0) {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < count; i++) {
        entries.push_back({constants[i].index, 4 * i, 4});
        data.push_back(constants[i].value);
    }
    // The pointers are taken after the loop, because adding elements may move the vectors'
    // storage.
    info.mapEntryCount = count;
    info.pMapEntries = entries.data();
    info.dataSize = 4u * count;
    info.pData = data.data();
    return &info;
}

// The state may come from an earlier pipeline, so vectors are cleared and records made anew before
// they are filled. Copying the finished state would leave the copy's pointers aimed at the
// original.
void buildVulkanGraphicsPipelineState(const RenderGraphicsPipelineDesc& desc, const float sampleLocationRange[2],
                                      VulkanGraphicsPipelineState& state) {
    // All stages share this one set of constants.
    const VkSpecializationInfo* specialization =
        state.specialization.build(desc.specConstants, desc.specConstantsCount);
    state.stages.clear();
    addStage(state, desc.vertexShader, VK_SHADER_STAGE_VERTEX_BIT, specialization);
    addStage(state, desc.geometryShader, VK_SHADER_STAGE_GEOMETRY_BIT, specialization);
    addStage(state, desc.pixelShader, VK_SHADER_STAGE_FRAGMENT_BIT, specialization);

    state.vertexBindings.clear();
    for (std::uint32_t i = 0; i < desc.inputSlotsCount; i++) {
        const RenderInputSlot& slot = desc.inputSlots[i];
        // Starts as an invalid rate, so an unknown classification does not silently pass for
        // per-vertex data.
        VkVertexInputRate rate = VK_VERTEX_INPUT_RATE_MAX_ENUM;
        if (slot.classification == RenderInputSlotClassification::PER_VERTEX_DATA) {
            rate = VK_VERTEX_INPUT_RATE_VERTEX;
        } else if (slot.classification == RenderInputSlotClassification::PER_INSTANCE_DATA) {
            rate = VK_VERTEX_INPUT_RATE_INSTANCE;
        }
        state.vertexBindings.push_back({slot.index, slot.stride, rate});
    }
    state.vertexAttributes.clear();
    for (std::uint32_t i = 0; i < desc.inputElementsCount; i++) {
        const RenderInputElement& element = desc.inputElements[i];
        // The slot index links an attribute to the binding with the same number, not to a position
        // in vertexBindings.
        state.vertexAttributes.push_back(
            {element.location, element.slotIndex, toVk(element.format), element.alignedByteOffset});
    }
    state.vertexInput =
        vulkanRecord<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    state.vertexInput.vertexBindingDescriptionCount = static_cast<std::uint32_t>(state.vertexBindings.size());
    state.vertexInput.pVertexBindingDescriptions = state.vertexBindings.data();
    state.vertexInput.vertexAttributeDescriptionCount = static_cast<std::uint32_t>(state.vertexAttributes.size());
    state.vertexInput.pVertexAttributeDescriptions = state.vertexAttributes.data();

    state.inputAssembly = vulkanRecord<VkPipelineInputAssemblyStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    state.inputAssembly.topology = toVk(desc.primitiveTopology);
    // Restart is on for the two strip topologies, so the highest index value of the index type
    // cuts a strip there and cannot name a vertex. Core Vulkan does not allow it for lists.
    state.inputAssembly.primitiveRestartEnable = desc.primitiveTopology == RenderPrimitiveTopology::LINE_STRIP ||
                                                 desc.primitiveTopology == RenderPrimitiveTopology::TRIANGLE_STRIP;

    // One viewport at least: the API has no pipelines without one.
    std::uint32_t viewportCount = desc.renderTargetCount > 0 ? desc.renderTargetCount : 1;
    state.viewport =
        vulkanRecord<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    // Only the counts are fixed here, and Vulkan wants them equal. The rectangles themselves are
    // dynamic state, set while recording.
    state.viewport.viewportCount = viewportCount;
    state.viewport.scissorCount = viewportCount;

    state.rasterization = vulkanRecord<VkPipelineRasterizationStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    // Vulkan's switch works the other way round: clamping depth is what turns off clipping at the
    // near and far planes.
    state.rasterization.depthClampEnable = !desc.depthClipEnabled;
    state.rasterization.polygonMode = VK_POLYGON_MODE_FILL;
    state.rasterization.cullMode = toVk(desc.cullMode);
    // Any value other than COUNTER_CLOCKWISE counts as clockwise.
    state.rasterization.frontFace = desc.frontFace == RenderFrontFace::COUNTER_CLOCKWISE
                                        ? VK_FRONT_FACE_COUNTER_CLOCKWISE
                                        : VK_FRONT_FACE_CLOCKWISE;
    // Widths other than 1 need a device feature, and zero would not be valid.
    state.rasterization.lineWidth = 1.0f;
    // Compared as floats on purpose: a NaN turns the bias on as well.
    bool depthBias = desc.dynamicDepthBiasEnabled || desc.depthBias != 0 || !(desc.depthBiasClamp == 0.0f) ||
                     !(desc.slopeScaledDepthBias == 0.0f);
    // Dynamic bias turns the enable on even when all three factors are zero, because the enable
    // itself is not dynamic and values set while recording would have no effect without it. A
    // slope of 1.5 with the rest at zero also turns it on, with a constant factor of 0.
    if (depthBias) {
        state.rasterization.depthBiasEnable = VK_TRUE;
        state.rasterization.depthBiasConstantFactor = static_cast<float>(desc.depthBias);
        state.rasterization.depthBiasClamp = desc.depthBiasClamp;
        state.rasterization.depthBiasSlopeFactor = desc.slopeScaledDepthBias;
    }

    const RenderMultisampling& multisampling = desc.multisampling;
    // Kept in the state as well, because the render pass must be made with the same sample count
    // as the pipeline.
    state.sampleCount = toVkSampleCount(multisampling.sampleCount);
    state.multisample =
        vulkanRecord<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    state.multisample.rasterizationSamples = state.sampleCount;
    state.multisample.alphaToCoverageEnable = desc.alphaToCoverageEnabled;
    state.sampleLocations.clear();
    state.sampleLocationsState = vulkanRecord<VkPipelineSampleLocationsStateCreateInfoEXT>(
        VK_STRUCTURE_TYPE_PIPELINE_SAMPLE_LOCATIONS_STATE_CREATE_INFO_EXT);
    // The locations record is chained only when custom locations are on, so a pipeline without
    // them does not touch the extension.
    if (buildVulkanSampleLocations(multisampling, sampleLocationRange, state.sampleLocations,
                                   state.sampleLocationsState.sampleLocationsInfo)) {
        state.sampleLocationsState.sampleLocationsEnable = VK_TRUE;
        state.multisample.pNext = &state.sampleLocationsState;
    }

    state.depthStencil =
        vulkanRecord<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    // In Vulkan a disabled depth test also stops depth writes, so depthWriteEnabled has no effect
    // without depthEnabled.
    state.depthStencil.depthTestEnable = desc.depthEnabled;
    state.depthStencil.depthWriteEnable = desc.depthWriteEnabled;
    state.depthStencil.depthCompareOp = vulkanCompareOp(desc.depthFunction);
    // With the bounds test off, the two limits below are not used.
    state.depthStencil.depthBoundsTestEnable = VK_FALSE;
    state.depthStencil.minDepthBounds = 0.0f;
    state.depthStencil.maxDepthBounds = 1.0f;
    state.depthStencil.stencilTestEnable = desc.stencilEnabled;
    state.depthStencil.front = stencilFace(desc.stencilFrontFace, desc);
    state.depthStencil.back = stencilFace(desc.stencilBackFace, desc);

    // Blend states and colour formats are filled in step, so index i means the same target in
    // both, and the colour attachments of the render pass match the attachment count of the blend
    // state.
    std::uint32_t targetCount = desc.renderTargetCount < 8 ? desc.renderTargetCount : 8;
    state.blendAttachments.clear();
    state.colorFormats.clear();
    for (std::uint32_t i = 0; i < targetCount; i++) {
        const RenderBlendDesc& blend = desc.renderTargetBlend[i];
        VkPipelineColorBlendAttachmentState attachment = {};
        attachment.blendEnable = blend.blendEnabled;
        attachment.srcColorBlendFactor = toVk(blend.srcBlend);
        attachment.dstColorBlendFactor = toVk(blend.dstBlend);
        attachment.colorBlendOp = toVk(blend.blendOp);
        attachment.srcAlphaBlendFactor = toVk(blend.srcBlendAlpha);
        attachment.dstAlphaBlendFactor = toVk(blend.dstBlendAlpha);
        attachment.alphaBlendOp = toVk(blend.blendOpAlpha);
        // Passed on unconverted: the mask's bits must already follow Vulkan's order of red, green,
        // blue and alpha from bit 0 up.
        attachment.colorWriteMask = blend.renderTargetWriteMask;
        state.blendAttachments.push_back(attachment);
        state.colorFormats.push_back(toVk(desc.renderTargetFormat[i]));
    }
    // VK_FORMAT_UNDEFINED here makes the render pass leave out its depth attachment.
    state.depthFormat = toVk(desc.depthTargetFormat);
    state.colorBlend =
        vulkanRecord<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    // When a logic operation is on, Vulkan ignores the blend settings of the attachments; when it
    // is off, the value of logicOp is not used.
    state.colorBlend.logicOpEnable = desc.logicOpEnabled;
    state.colorBlend.logicOp = toVk(desc.logicOp);
    state.colorBlend.attachmentCount = static_cast<std::uint32_t>(state.blendAttachments.size());
    state.colorBlend.pAttachments = state.blendAttachments.data();

    // Assigning replaces the whole list, so a depth bias entry from an earlier pipeline does not
    // linger. Whatever is listed must be set in the command list before drawing, as the pipeline
    // carries no value for it.
    state.dynamicStates.assign({VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR});
    if (desc.dynamicDepthBiasEnabled) {
        state.dynamicStates.push_back(VK_DYNAMIC_STATE_DEPTH_BIAS);
    }
    state.dynamic =
        vulkanRecord<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    state.dynamic.dynamicStateCount = static_cast<std::uint32_t>(state.dynamicStates.size());
    state.dynamic.pDynamicStates = state.dynamicStates.data();

    // Comes last, when the counts of the stages and dynamic states are final. Layout, render pass
    // and subpass are left for the caller to fill in.
    state.pipeline = vulkanRecord<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    state.pipeline.stageCount = static_cast<std::uint32_t>(state.stages.size());
    state.pipeline.pStages = state.stages.data();
    state.pipeline.pVertexInputState = &state.vertexInput;
    state.pipeline.pInputAssemblyState = &state.inputAssembly;
    state.pipeline.pViewportState = &state.viewport;
    state.pipeline.pRasterizationState = &state.rasterization;
    state.pipeline.pMultisampleState = &state.multisample;
    state.pipeline.pDepthStencilState = &state.depthStencil;
    state.pipeline.pColorBlendState = &state.colorBlend;
    state.pipeline.pDynamicState = &state.dynamic;
    state.pipeline.basePipelineIndex = -1;
}

} // namespace kestra
