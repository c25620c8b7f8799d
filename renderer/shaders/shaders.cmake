# The renderer's prebuilt shader programs: HLSL compiled to SPIR-V at build time
# and embedded in the library. DXIL forms need the DirectX Shader Compiler,
# which this build does not have; they are left empty.
#
# One entry per blob: its name, its source, its stage (vert, frag or comp) and
# any defines. The entry point follows from the stage. Storage images have no
# format in the programs, so that any view fits, except in programs marked
# TYPED_STORAGE, which read storage images: their images take the format of
# their element type. NO_INVERT_Y keeps a vertex program's y as written;
# DUAL_SOURCE moves a pixel program's second output to the second source of
# target 0.
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)

set(lanth_shader_blobs
  "FullscreenVS fullscreen_vs.hlsl vert"
  "BicubicScalingCS bicubic_scaling_cs.hlsl comp"
  "BoxFilterPS box_filter_ps.hlsl frag"
  "ComposePS compose_ps.hlsl frag"
  "ShadingBuffersRasterPS shading_buffers_raster_ps.hlsl frag TYPED_STORAGE"
  "FbChangesClearCS fb_changes_clear_cs.hlsl comp"
  "FbChangesDrawColorPS fb_changes_draw_ps.hlsl frag"
  "FbChangesDrawDepthPS fb_changes_draw_ps.hlsl frag DEPTH"
  "FbChangesUploadCompareCS fb_changes_upload_cs.hlsl comp COMPARE"
  "FbChangesUploadCS fb_changes_upload_cs.hlsl comp"
  "FbReinterpretCS fb_reinterpret_cs.hlsl comp"
  "FbReadbackColorCS fb_readback_cs.hlsl comp"
  "FbReadbackDepthCS fb_readback_cs.hlsl comp DEPTH"
  "FbReadbackDepthMSCS fb_readback_cs.hlsl comp DEPTH_MS"
  "FbReadbackColorPS fb_readback_ps.hlsl frag"
  "FbReadbackDepthPS fb_readback_ps.hlsl frag DEPTH"
  "GaussianFilterCS gaussian_filter_cs.hlsl comp"
  "HistogramAverageCS histogram_average_cs.hlsl comp TYPED_STORAGE"
  "HistogramClearCS histogram_clear_cs.hlsl comp"
  "HistogramSetCS histogram_set_cs.hlsl comp"
  "IdleCS idle_cs.hlsl comp"
  "LuminanceHistogramCS luminance_histogram_cs.hlsl comp"
  "PostProcessPS post_process_ps.hlsl frag"
  "RSPModifyCS rsp_modify_cs.hlsl comp"
  "RSPProcessCS rsp_process_cs.hlsl comp"
  "RSPSmoothNormalCS rsp_smooth_normal_cs.hlsl comp"
  "RSPVertexTestZCS rsp_vertex_test_z_cs.hlsl comp"
  "RSPVertexTestZMSCS rsp_vertex_test_z_cs.hlsl comp MULTISAMPLED"
  "RSPWorldCS rsp_world_cs.hlsl comp"
  "TargetCopyToDepthPS target_copy_ps.hlsl frag TO_DEPTH"
  "TargetCopyToColorPS target_copy_ps.hlsl frag"
  "TextureDecodeCS texture_decode_cs.hlsl comp"
  "TextureCopyPS texture_copy_ps.hlsl frag"
  "VideoInterfacePS video_interface_ps.hlsl frag"
  "VideoInterfacePixelScalingPS video_interface_ps.hlsl frag PIXEL_SCALING"
  "VideoInterfaceNoGammaPS video_interface_ps.hlsl frag NO_GAMMA"
  "VideoInterfacePixelScalingNoGammaPS video_interface_ps.hlsl frag PIXEL_SCALING NO_GAMMA"
  "VideoInterfaceWholeTexelsPS video_interface_ps.hlsl frag WHOLE_TEXELS"
  "VideoInterfacePixelScalingRowsPS video_interface_ps.hlsl frag PIXEL_SCALING NO_GAMMA TEXEL_ROWS"
  # The raster programs: the uber forms, the dither noise, and the six
  # specialisable modules (vertex without and with the flat colour; pixel
  # without and with it, each single-sample and multisample).
  "RasterVS raster_vs.hlsl vert NO_INVERT_Y RASTER_FLAT_OUTPUT"
  "RasterPS raster_ps.hlsl frag DUAL_SOURCE RASTER_FLAT_INPUT"
  "RasterMSPS raster_ps.hlsl frag DUAL_SOURCE RASTER_FLAT_INPUT RASTER_MULTISAMPLE"
  "RasterMemoryPS raster_ps.hlsl frag DUAL_SOURCE RASTER_FLAT_INPUT RASTER_MEMORY_READ"
  "RasterDitherAddPS raster_dither_ps.hlsl frag DITHER_ADD"
  "RasterDitherSubtractPS raster_dither_ps.hlsl frag DITHER_SUBTRACT"
  "RasterDitherSubtractOnlyPS raster_dither_ps.hlsl frag DITHER_SUBTRACT_ONLY"
  "RasterSpecVS raster_vs.hlsl vert NO_INVERT_Y RASTER_SPEC"
  "RasterSpecFlatVS raster_vs.hlsl vert NO_INVERT_Y RASTER_SPEC RASTER_FLAT_OUTPUT"
  "RasterSpecPS raster_ps.hlsl frag DUAL_SOURCE RASTER_SPEC"
  "RasterSpecMSPS raster_ps.hlsl frag DUAL_SOURCE RASTER_SPEC RASTER_MULTISAMPLE"
  "RasterSpecFlatPS raster_ps.hlsl frag DUAL_SOURCE RASTER_SPEC RASTER_FLAT_INPUT"
  "RasterSpecFlatMSPS raster_ps.hlsl frag DUAL_SOURCE RASTER_SPEC RASTER_FLAT_INPUT RASTER_MULTISAMPLE")
# The multisampled variants exist for 2, 4 and 8 samples.
foreach(samples 2 4 8)
  list(APPEND lanth_shader_blobs
    "TargetCopyToDepthMS${samples}PS target_copy_ps.hlsl frag TO_DEPTH SAMPLE_COUNT=${samples}"
    "TargetCopyToColorMS${samples}PS target_copy_ps.hlsl frag SAMPLE_COUNT=${samples}"
    "TextureResolveMS${samples}PS texture_copy_ps.hlsl frag SAMPLE_COUNT=${samples}")
endforeach()

set(lanth_shader_dir ${CMAKE_CURRENT_LIST_DIR})
set(lanth_shader_out ${lanth_generated}/shaders)
file(MAKE_DIRECTORY ${lanth_shader_out})
file(GLOB lanth_shader_includes CONFIGURE_DEPENDS ${lanth_shader_dir}/*.hlsli)
# The C headers the programs share with the C++ code.
set(lanth_shader_shared_headers ${CMAKE_CURRENT_SOURCE_DIR}/include/lanth/shaders/raster_texture_capacity.h
    ${CMAKE_CURRENT_SOURCE_DIR}/include/lanth/shaders/raster_flags.h
    ${CMAKE_CURRENT_SOURCE_DIR}/include/lanth/records/other_mode.h)
set(lanth_shader_headers)
set(lanth_shader_enum "")
set(lanth_shader_embeds "")
set(lanth_shader_table "")
foreach(entry ${lanth_shader_blobs})
  string(REPLACE " " ";" fields "${entry}")
  list(POP_FRONT fields name source stage)
  set(defines)
  set(storage_format --no-storage-format)
  set(invert_y --invert-y)
  set(dual_source OFF)
  foreach(define ${fields})
    if(define STREQUAL "TYPED_STORAGE")
      set(storage_format)
    elseif(define STREQUAL "NO_INVERT_Y")
      set(invert_y)
    elseif(define STREQUAL "DUAL_SOURCE")
      set(dual_source ON)
    else()
      list(APPEND defines -D${define})
    endif()
  endforeach()
  set(extra)
  if(stage STREQUAL "vert")
    set(entry_point VSMain)
    # The source is written for clip space with y up.
    set(extra ${invert_y})
  elseif(stage STREQUAL "frag")
    set(entry_point PSMain)
  else()
    set(entry_point CSMain)
  endif()
  set(header ${lanth_shader_out}/${name}.spv.h)
  if(dual_source)
    set(module ${lanth_shader_out}/${name}.spv)
    add_custom_command(OUTPUT ${header}
      COMMAND ${GLSLANG_VALIDATOR} -D -V --target-env vulkan1.0 ${storage_format} -S ${stage} -e ${entry_point}
              ${extra} ${defines} -I${lanth_shader_dir} -I${CMAKE_CURRENT_SOURCE_DIR}/include
              -o ${module} ${lanth_shader_dir}/${source} > /dev/null
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/fix_dual_source.py ${module} ${header}
              spirv${name}
      DEPENDS ${lanth_shader_dir}/${source} ${lanth_shader_includes} ${lanth_shader_shared_headers}
              ${CMAKE_CURRENT_SOURCE_DIR}/tools/fix_dual_source.py
      COMMENT "Compiling shader ${name}"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${header}
      COMMAND ${GLSLANG_VALIDATOR} -D -V --target-env vulkan1.0 ${storage_format} -S ${stage} -e ${entry_point}
              ${extra} ${defines} -I${lanth_shader_dir} -I${CMAKE_CURRENT_SOURCE_DIR}/include
              --vn spirv${name} -o ${header} ${lanth_shader_dir}/${source} > /dev/null
      DEPENDS ${lanth_shader_dir}/${source} ${lanth_shader_includes} ${lanth_shader_shared_headers}
      COMMENT "Compiling shader ${name}"
      VERBATIM)
  endif()
  list(APPEND lanth_shader_headers ${header})
  string(APPEND lanth_shader_enum "    ${name},\n")
  string(APPEND lanth_shader_embeds "#include \"shaders/${name}.spv.h\"\n")
  string(APPEND lanth_shader_table
         "    {\"${name}\", nullptr, 0, spirv${name}, sizeof(spirv${name})},\n")
endforeach()

file(CONFIGURE OUTPUT ${lanth_generated}/lanth/embedded_shaders.hpp CONTENT "#pragma once

// The prebuilt shader programs, one blob each. Generated from
// renderer/shaders/shaders.cmake.

#include \"lanth/shaders/shader_blob.hpp\"

#include <cstdint>

namespace Lanth {

enum class EmbeddedShader : std::uint32_t {
${lanth_shader_enum}    Count
};

const ShaderBlob& embeddedShader(EmbeddedShader shader);

} // namespace Lanth
" @ONLY)
file(CONFIGURE OUTPUT ${lanth_generated}/embedded_shaders.cpp CONTENT "#include \"lanth/embedded_shaders.hpp\"

${lanth_shader_embeds}
namespace Lanth {

namespace {

const ShaderBlob blobs[] = {
${lanth_shader_table}};

static_assert(sizeof(blobs) / sizeof(blobs[0]) == static_cast<std::size_t>(EmbeddedShader::Count));

} // namespace

const ShaderBlob& embeddedShader(EmbeddedShader shader) {
    return blobs[static_cast<std::size_t>(shader)];
}

} // namespace Lanth
" @ONLY)
