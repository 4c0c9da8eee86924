# The commands a newcomer runs. Each one installs what it needs first
# (scripts/install-deps.sh, quick when everything is there), so each works
# on a fresh Debian machine.
#   make run     the emulator window on a copy of samples/welcome.txt
#   make test    every test
#   make asan    every test under AddressSanitizer and UndefinedBehaviorSanitizer
#   make bench   the benchmarks, then whole sessions beside vim (bench/sessions.sh)
#   make armhf   everything built for the reader's 32-bit ARM, every test run
#                under qemu-user
#   make format  clang-format over the sources (make format-check only checks)
#   make clean   remove the build folders

SHELL := /bin/bash
JOBS ?= $(shell nproc)
# Warnings are errors in CI; locally a warning should not stop a try-out.
WERROR := $(if $(CI),ON,OFF)
SOURCES_DIRS := app toolkit platform tests bench fuzz

.PHONY: run test asan armhf bench format format-check clean deps configure build

deps:
	bash scripts/install-deps.sh

# `run` and `test` share build/, so one build serves both.
configure: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTO_WERROR=$(WERROR)

build: configure
	cmake --build build -j$(JOBS)

# Only the editor is built before the window opens. It edits a copy in
# build/try/, so that saving in a first try changes no file of the tree; the
# copy is renewed only when the sample is newer, so edits saved there stay.
# Its settings and state stay there too, not in the person's own, and the
# file goes by its full path, which the recent files keep.
TRY := $(CURDIR)/build/try
run: configure
	cmake --build build --target kesto -j$(JOBS)
	mkdir -p build/try
	cp -u samples/welcome.txt build/try/welcome.txt
	KESTO_CONFIG="$(TRY)/kesto.cfg" KESTO_STATE="$(TRY)/state" build/app/kesto "$(TRY)/welcome.txt"

test: build
	ctest --test-dir build -j$(JOBS) --output-on-failure

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTO_SANITIZE=ON \
	  -DKESTO_BENCH=OFF -DKESTO_WERROR=$(WERROR)
	cmake --build build-asan -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan -j$(JOBS) --output-on-failure

# The emulator and the tests too, cross-compiled as the reader's programs
# are; ctest runs each through qemu-user (cmake/arm-linux-gnueabihf.cmake).
armhf:
	bash scripts/install-deps.sh --armhf
	cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKESTO_BENCH=OFF -DKESTO_WERROR=$(WERROR)
	cmake --build build-armhf -j$(JOBS)
	ctest --test-dir build-armhf -j$(JOBS) --output-on-failure

bench: build
	bash scripts/install-deps.sh --bench
	@shopt -s nullglob; benches=(build/bench/*_bench); \
	if [ $${#benches[@]} -eq 0 ]; then echo "No benchmarks built."; exit 0; fi; \
	for b in "$${benches[@]}"; do echo "== $$b"; "$$b" || exit 1; done
	@echo "== bench/sessions.sh"; bash bench/sessions.sh build/app/kesto

SOURCES = find $(SOURCES_DIRS) -type f \( -name '*.cpp' -o -name '*.h' \) -print0

format: deps
	$(SOURCES) | xargs -0 -r clang-format -i

# Fails, naming each place, where a source differs from .clang-format.
format-check:
	$(SOURCES) | xargs -0 -r clang-format --dry-run -Werror

clean:
	rm -rf build build-asan build-fuzz build-device build-armhf
