#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, each in a build directory of its own (JUCE is
# compiled again in each):
#   scripts/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer, the whole suite
#   scripts/sanitize.sh thread    ThreadSanitizer, the tests that run threads against the audio thread
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:?address or thread}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

configure() {
  local dir=$1 flags=$2
  # -O1 keeps the JUCE compile short and the reports readable.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALCYRA_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags"
}

case "$mode" in
address)
  # float-cast-overflow is not part of g++'s undefined: a float out of an int's range is undefined too.
  # JUCE's assertions stay compiled in and reach the logger as "JUCE Assertion failure in file:line".
  configure build-asan "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer -DJUCE_LOG_ASSERTIONS=1"
  cmake --build build-asan --parallel "$jobs"
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Ardour cannot load an instrumented bundle: the sanitizer runtime has to come first in a process.
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --label-exclude ardour
  ;;
thread)
  # TSan does not model fences, so it cannot tell whether the sample history's writer fences its odd
  # count; the history's samples are atomics, so its readers and writers are checked for races all
  # the same. The latency tests run the audio on a thread of its own while the test reads what the
  # host sees.
  configure build-tsan "-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan"
  cmake --build build-tsan --parallel "$jobs" --target halcyra_tests
  threaded=(
    HostAbuse.AutomationThreadWhileProcessing
    SampleRingBuffer.ConcurrentReadsAreConsistentOrRejected
    ProcessorLatency.*
    VisualizerThreads.*
    MeterThreads.*
    EditorLifecycle.*
  )
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build-tsan/tests/halcyra_tests \
    --gtest_filter="$(IFS=:; echo "${threaded[*]}")"
  ;;
*)
  echo "unknown mode $mode" >&2
  exit 2
  ;;
esac
