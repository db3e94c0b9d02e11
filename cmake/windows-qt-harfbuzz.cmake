# Read by the Windows Qt's build (scripts/build-windows-qt.sh) after its
# project(): Qt compiles its bundled HarfBuzz file by file, while HarfBuzz is
# written to be compiled as a few large units (its own harfbuzz.cc includes
# every source), which takes well under half the CPU time for the same code.
function(kovrane_harfbuzz_in_units)
    if(TARGET BundledHarfbuzz)
        set_target_properties(BundledHarfbuzz PROPERTIES UNITY_BUILD ON)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL kovrane_harfbuzz_in_units)
