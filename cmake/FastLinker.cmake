# Links with gold (GCC) or lld (Clang) where the compiler finds it, instead of
# the slower BFD linker: the many test programs that link Qt make linking a
# large share of a clean build. Only the linking gets faster; the code linked
# is the same.
include(CheckLinkerFlag)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(SOLITON_FAST_LINKER lld)
else()
    set(SOLITON_FAST_LINKER gold)
endif()
check_linker_flag(CXX -fuse-ld=${SOLITON_FAST_LINKER} SOLITON_HAS_FAST_LINKER)
if(SOLITON_HAS_FAST_LINKER)
    add_link_options(-fuse-ld=${SOLITON_FAST_LINKER})
endif()
