# Checks that no result depends on the processor, run as
#   cmake -DCHECK=<imports|variants> -DRUN=<soliton-run> [-DFILES=<a|b|...>] -P processorbits.cmake
#
# imports: none of FILES (the programs and modules of the build) imports a
# long double function the C library computes with the x87 unit's
# transcendental instructions, whose last bits differ between processors.
#
# variants: key runs of soliton-run (both engines, every start, the kinks,
# --theory) give the same bytes with the C library's AVX2 and FMA variants
# turned off as with the ones this processor would be given.
cmake_minimum_required(VERSION 3.25)

set(X87_FUNCTIONS logl expl exp2l expm1l log1pl log2l log10l powl atanl atan2l asinl acosl sinhl coshl tanhl tanl)

if(CHECK STREQUAL "imports")
    find_program(NM nm REQUIRED)
    string(REPLACE "|" ";" FILES "${FILES}")
    foreach(file IN LISTS FILES)
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "${file} was not built")
        endif()
        execute_process(COMMAND "${NM}" -D --undefined-only "${file}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "nm could not read ${file}")
        endif()
        foreach(function IN LISTS X87_FUNCTIONS)
            if(symbols MATCHES "[ \t]${function}(@[^\n]*)?\n")
                message(SEND_ERROR "${file} imports ${function}, computed with x87 instructions")
            endif()
        endforeach()
        message(STATUS "${file}: no x87-computed function imported")
    endforeach()
    return()
endif()

if(NOT CHECK STREQUAL "variants")
    message(FATAL_ERROR "CHECK must be imports or variants, not '${CHECK}'")
endif()

# Each run but the full ones and --theory takes the common options too.
set(common --pendulums 200 --angular-velocity 0 --drive exact --ticks 10 --exact)
set(runs
    "double kinks|--precision double --kink 3:0 --antikink 6:0.5"
    "extended kinks|--precision extended --kink 3:-0.4 --antikink 6:0"
    "double breather|--precision double --breather 10.9:4.7:0.3"
    "extended breather|--precision extended --breather 10.9:4.7:0.3"
    "double packet|--precision double --wave-packet 3:0.3:20:0.05"
    "extended packet|--precision extended --wave-packet 3:0.3:20:0.05"
    "double thermal|--precision double --thermal 0.001:42"
    "extended thermal|--precision extended --thermal 0.001:42"
    "double mode|--precision double --normal-mode 3:0.05"
    "extended mode|--precision extended --normal-mode 3:0.05"
    "full double thermal|--precision double --pendulums 2000 --angular-velocity 0 --thermal 0.001:42 --ticks 100 --exact"
    "theory|--theory --spacing 0.002"
    "theory default|--theory")
set(without "glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4,-AVX512F")
foreach(run IN LISTS runs)
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts 0 name)
    list(GET parts 1 options)
    separate_arguments(options UNIX_COMMAND "${options}")
    if(NOT name MATCHES "^(theory|full)")
        list(APPEND options ${common})
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=GLIBC_TUNABLES "${RUN}" ${options}
                    OUTPUT_VARIABLE given ERROR_VARIABLE givenErrors RESULT_VARIABLE givenStatus)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "GLIBC_TUNABLES=${without}" "${RUN}" ${options}
                    OUTPUT_VARIABLE plain ERROR_VARIABLE plainErrors RESULT_VARIABLE plainStatus)
    if(NOT givenStatus EQUAL 0 OR NOT plainStatus EQUAL 0)
        message(FATAL_ERROR "${name}: soliton-run ${options} failed (${givenStatus}, ${plainStatus}): "
                            "${givenErrors}${plainErrors}")
    endif()
    string(LENGTH "${given}" length)
    if(length LESS 100)
        message(FATAL_ERROR "${name}: soliton-run ${options} wrote only ${length} bytes")
    endif()
    if(NOT given STREQUAL plain)
        message(SEND_ERROR "${name}: soliton-run ${options} writes other bytes with ${without}")
    else()
        message(STATUS "${name}: the same ${length} bytes")
    endif()
endforeach()
