#pragma once

// Records of shaders, pipeline layouts, descriptor sets and pipelines.

#include "kestra/render_types.hpp"

#include <cstdint>

namespace kestra {

class RenderPipelineLayout;
class RenderSampler;
class RenderShader;

enum class RenderDescriptorRangeType : std::uint32_t {
    UNKNOWN = 0,
    CONSTANT_BUFFER = 1,
    FORMATTED_BUFFER = 2,
    READ_WRITE_FORMATTED_BUFFER = 3,
    TEXTURE = 4,
    READ_WRITE_TEXTURE = 5,
    SAMPLER = 6,
    STRUCTURED_BUFFER = 7,
    READ_WRITE_STRUCTURED_BUFFER = 8,
    BYTE_ADDRESS_BUFFER = 9,
    READ_WRITE_BYTE_ADDRESS_BUFFER = 10,
    ACCELERATION_STRUCTURE = 11,
    // The colour of the bound framebuffer's first attachment at the pixel a
    // draw covers, in raster order; only where the device has renderTargetRead.
    RENDER_TARGET_READ = 12,
};

enum class RenderShaderStageFlags : std::uint32_t {
    NONE = 0,
    VERTEX = 0x1,
    GEOMETRY = 0x2,
    PIXEL = 0x4,
    COMPUTE = 0x8,
    RAYGEN = 0x10,
    ANY_HIT = 0x20,
    CLOSEST_HIT = 0x40,
    MISS = 0x80,
    CALLABLE = 0x200,
};
KESTRA_BIT_SET(RenderShaderStageFlags);

// stages narrows the stages that see the range within its set's (NONE: those
// the set names). Only Vulkan binds a range for fewer stages than its set;
// Direct3D 12 tables are seen by the set's stages.
struct RenderDescriptorRange {
    RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
    std::uint32_t count = 0;
    std::uint32_t binding = 0;
    const RenderSampler* const* immutableSampler = nullptr;
    RenderShaderStageFlags stages = RenderShaderStageFlags::NONE;
};

// The last range may be boundless: its count is then an upper bound and
// boundlessRangeSize the number of descriptors a set gets. stages names the
// shader stages that see the set; NONE, the default, is every stage. A device
// prepares a set's views for each stage that sees it on every draw, so a set
// only one stage reads says so.
struct RenderDescriptorSetDesc {
    const RenderDescriptorRange* descriptorRanges = nullptr;
    std::uint32_t descriptorRangesCount = 0;
    bool lastRangeIsBoundless = false;
    std::uint32_t boundlessRangeSize = 0;
    RenderShaderStageFlags stages = RenderShaderStageFlags::NONE;
};

struct RenderPushConstantRange {
    std::uint32_t binding = 0;
    std::uint32_t set = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    RenderShaderStageFlags stageFlags = RenderShaderStageFlags::NONE;
};

enum class RenderRootDescriptorType : std::uint32_t {
    UNKNOWN = 0,
    CONSTANT_BUFFER = 1,
    SHADER_RESOURCE = 2,
    UNORDERED_ACCESS = 3,
};

struct RenderRootDescriptorDesc {
    std::uint32_t shaderRegister = 0;
    std::uint32_t registerSpace = 0;
    RenderRootDescriptorType type = RenderRootDescriptorType::UNKNOWN;
};

struct RenderPipelineLayoutDesc {
    const RenderPushConstantRange* pushConstantRanges = nullptr;
    std::uint32_t pushConstantRangesCount = 0;
    const RenderDescriptorSetDesc* descriptorSetDescs = nullptr;
    std::uint32_t descriptorSetDescsCount = 0;
    const RenderRootDescriptorDesc* rootDescriptorDescs = nullptr;
    std::uint32_t rootDescriptorDescsCount = 0;
    bool isLocal = false;
    bool allowInputLayout = false;
};

struct RenderBufferStructuredView {
    std::uint32_t structureByteStride = 0;
    std::uint32_t firstElement = 0;
};

enum class RenderPipelineType : std::uint32_t { UNKNOWN = 0, COMPUTE = 1, GRAPHICS = 2, RAYTRACING = 3 };

struct RenderPipelineProgram {
    std::uint32_t programIndex = 0;
};

// What a ray-tracing pipeline answers for a name that is none of its programs;
// binding tables leave such a record zero.
inline constexpr std::uint32_t RenderUnknownProgramIndex = 0xFFFFFFFFu;

struct RenderSpecConstant {
    std::uint32_t index = 0;
    std::uint32_t value = 0;
};

struct RenderComputePipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* computeShader = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    std::uint32_t specConstantsCount = 0;
};

enum class RenderStencilOp : std::uint32_t {
    UNKNOWN = 0,
    KEEP = 1,
    ZERO = 2,
    REPLACE = 3,
    INCREMENT_AND_CLAMP = 4,
    DECREMENT_AND_CLAMP = 5,
    INVERT = 6,
    INCREMENT_AND_WRAP = 7,
    DECREMENT_AND_WRAP = 8,
};

enum class RenderBlend : std::uint32_t {
    UNKNOWN = 0,
    ZERO = 1,
    ONE = 2,
    SRC_COLOR = 3,
    INV_SRC_COLOR = 4,
    SRC_ALPHA = 5,
    INV_SRC_ALPHA = 6,
    DEST_ALPHA = 7,
    INV_DEST_ALPHA = 8,
    DEST_COLOR = 9,
    INV_DEST_COLOR = 10,
    SRC_ALPHA_SAT = 11,
    BLEND_FACTOR = 12,
    INV_BLEND_FACTOR = 13,
    SRC1_COLOR = 14,
    INV_SRC1_COLOR = 15,
    SRC1_ALPHA = 16,
    INV_SRC1_ALPHA = 17,
};

enum class RenderBlendOperation : std::uint32_t {
    UNKNOWN = 0,
    ADD = 1,
    SUBTRACT = 2,
    REV_SUBTRACT = 3,
    MIN = 4,
    MAX = 5
};

enum class RenderLogicOperation : std::uint32_t {
    UNKNOWN = 0,
    CLEAR = 1,
    SET = 2,
    COPY = 3,
    COPY_INVERTED = 4,
    NOOP = 5,
    INVERT = 6,
    AND = 7,
    NAND = 8,
    OR = 9,
    NOR = 10,
    XOR = 11,
    EQUIV = 12,
    AND_REVERSE = 13,
    AND_INVERTED = 14,
    OR_REVERSE = 15,
    OR_INVERTED = 16,
};

enum class RenderPrimitiveTopology : std::uint32_t {
    UNKNOWN = 0,
    POINT_LIST = 1,
    LINE_LIST = 2,
    LINE_STRIP = 3,
    TRIANGLE_LIST = 4,
    TRIANGLE_STRIP = 5,
    TRIANGLE_FAN = 6,
};

enum class RenderCullMode : std::uint32_t { UNKNOWN = 0, NONE = 1, FRONT = 2, BACK = 3 };

// Every value other than COUNTER_CLOCKWISE reads as clockwise.
enum class RenderFrontFace : std::uint32_t { UNKNOWN = 0, CLOCKWISE = 1, COUNTER_CLOCKWISE = 2 };

enum class RenderInputSlotClassification : std::uint32_t { UNKNOWN = 0, PER_VERTEX_DATA = 1, PER_INSTANCE_DATA = 2 };

struct RenderInputSlot {
    std::uint32_t index = 0;
    std::uint32_t stride = 0;
    RenderInputSlotClassification classification = RenderInputSlotClassification::PER_VERTEX_DATA;
};

struct RenderInputElement {
    const char* semanticName = nullptr;
    std::uint32_t semanticIndex = 0;
    std::uint32_t location = 0;
    RenderFormat format = RenderFormat::UNKNOWN;
    std::uint32_t slotIndex = 0;
    std::uint32_t alignedByteOffset = 0;
};

struct RenderBlendDesc {
    bool blendEnabled = false;
    RenderBlend srcBlend = RenderBlend::ONE;
    RenderBlend dstBlend = RenderBlend::ZERO;
    RenderBlendOperation blendOp = RenderBlendOperation::ADD;
    RenderBlend srcBlendAlpha = RenderBlend::ONE;
    RenderBlend dstBlendAlpha = RenderBlend::ZERO;
    RenderBlendOperation blendOpAlpha = RenderBlendOperation::ADD;
    std::uint8_t renderTargetWriteMask = 0xF;
};

// Pass, fail, depth-fail, compare: not the order either graphics API uses.
struct RenderStencilFace {
    RenderStencilOp passOp = RenderStencilOp::KEEP;
    RenderStencilOp failOp = RenderStencilOp::KEEP;
    RenderStencilOp depthFailOp = RenderStencilOp::KEEP;
    RenderComparisonFunction compareFunction = RenderComparisonFunction::ALWAYS;
};

struct RenderGraphicsPipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* vertexShader = nullptr;
    const RenderShader* geometryShader = nullptr;
    const RenderShader* pixelShader = nullptr;
    RenderComparisonFunction depthFunction = RenderComparisonFunction::LESS;
    bool depthClipEnabled = false;
    std::int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool dynamicDepthBiasEnabled = false;
    bool depthEnabled = false;
    bool depthWriteEnabled = false;
    bool stencilEnabled = false;
    std::uint32_t stencilReadMask = 0xFF;
    std::uint32_t stencilWriteMask = 0xFF;
    std::uint32_t stencilReference = 0;
    RenderStencilFace stencilFrontFace;
    RenderStencilFace stencilBackFace;
    RenderMultisampling multisampling;
    bool alphaToCoverageEnabled = false;
    RenderPrimitiveTopology primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    RenderCullMode cullMode = RenderCullMode::NONE;
    RenderFrontFace frontFace = RenderFrontFace::CLOCKWISE;
    RenderFormat renderTargetFormat[8] = {};
    RenderBlendDesc renderTargetBlend[8] = {};
    std::uint32_t renderTargetCount = 0;
    bool logicOpEnabled = false;
    RenderLogicOperation logicOp = RenderLogicOperation::NOOP;
    RenderFormat depthTargetFormat = RenderFormat::UNKNOWN;
    // Drawn into framebuffers made with colorAttachmentRead, whose first
    // attachment the pixel stage may read (where the device has renderTargetRead).
    bool renderTargetRead = false;
    const RenderInputSlot* inputSlots = nullptr;
    std::uint32_t inputSlotsCount = 0;
    const RenderInputElement* inputElements = nullptr;
    std::uint32_t inputElementsCount = 0;
    const RenderSpecConstant* specConstants = nullptr;
    std::uint32_t specConstantsCount = 0;
};

enum class RenderRaytracingShaderType : std::uint32_t {
    UNKNOWN = 0,
    RAYGEN = 1,
    MISS = 2,
    CLOSEST_HIT = 3,
    ANY_HIT = 4,
    INTERSECTION = 5,
    CALLABLE = 6,
};

struct RenderRaytracingPipelineLibraryExport {
    const char* importName = nullptr;
    RenderRaytracingShaderType type = RenderRaytracingShaderType::UNKNOWN;
    const char* exportName = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    std::uint32_t specConstantsCount = 0;
};

struct RenderRaytracingPipelineLibrary {
    const RenderShader* shader = nullptr;
    const RenderRaytracingPipelineLibraryExport* exports = nullptr;
    std::uint32_t exportsCount = 0;
};

struct RenderRaytracingPipelineHitGroup {
    const char* hitGroupName = nullptr;
    const char* closestHitName = nullptr;
    const char* anyHitName = nullptr;
    const char* intersectionName = nullptr;
};

struct RenderRaytracingPipelineDesc {
    const RenderRaytracingPipelineLibrary* libraries = nullptr;
    std::uint32_t librariesCount = 0;
    const RenderRaytracingPipelineHitGroup* hitGroups = nullptr;
    std::uint32_t hitGroupsCount = 0;
    const RenderPipelineLayout* pipelineLayout = nullptr;
    std::uint32_t maxPayloadSize = 0;
    std::uint32_t maxAttributeSize = 0;
    std::uint32_t maxRecursionDepth = 1;
    bool stateUpdateEnabled = false;
};

} // namespace kestra
