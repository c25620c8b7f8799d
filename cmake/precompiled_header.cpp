// The one source of the targets that only build a shared precompiled header (zarn_shared_precompiled_header).
