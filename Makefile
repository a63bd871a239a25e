# Front door: `make run` builds and starts KELP, `make test` builds and runs
# every test (with warnings as errors, and once more under ASan/UBSan).
# `make install` (PREFIX, DESTDIR) and `make package` (a .deb) follow `make build`.
# `make fuzz` runs random sessions under ASan/UBSan until stopped (Ctrl-C) and
# keeps every new failure, minimised, in tests/fuzz/crashes/; FUZZ_MODE=input
# fuzzes damaged plan files through `kelp plan --input`, FUZZ_MODE=log damaged
# recorded dives through `kelp log` (FUZZ_ARGS: more options of kelp_fuzz, for
# example --seed 7 --seconds 600; kelp_fuzz --help lists them).
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_MODE  ?= sessions
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all run build install package test unit asan fuzz clean setup-run setup-test

all: build

setup-run:
	@scripts/setup run

setup-test:
	@scripts/setup test

# Only what running needs: the program and its plot modules, no tests.
build: setup-run
	@cmake -S . -B $(BUILD) $(CMAKE_ARGS) -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target kelp

run: build
	@./$(BUILD)/kelp $(ARGS)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	@cd $(BUILD) && cpack -G DEB

unit: setup-test
	@cmake -S . -B $(BUILD) $(CMAKE_ARGS) -DBUILD_TESTING=ON -DKELP_WERROR=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

asan: setup-test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKELP_SANITIZE=ON -DKELP_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS)

fuzz: setup-test
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKELP_SANITIZE=ON -DKELP_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target kelp_fuzz
	@./$(ASAN_BUILD)/kelp_fuzz --mode $(FUZZ_MODE) --jobs $(JOBS) --seed $$(date +%s) $(FUZZ_ARGS)

test: unit asan

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
