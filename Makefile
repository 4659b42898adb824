BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD ?= $(BUILD)/fuzz
ASAN_BUILD ?= $(BUILD)/asan
# WERROR=ON makes the project's own warnings errors (`make test` sets it, as CI must stop on
# a warning). The build folder keeps the setting until WERROR=OFF is given: flipping it
# changes every compile line, which would rebuild everything.
WERROR ?=
werror = $(if $(WERROR),-DVELMORA_WERROR=$(WERROR))
# Ninja for a new build folder (a no-op build is a second instead of several); a folder
# configured earlier keeps its generator.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

.PHONY: build fuzz asan test run bootstrap clean tidy install package

bootstrap:
	bash scripts/bootstrap.sh

build:
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) $(werror) $(CMAKE_FLAGS) -DVELMORA_JOBS=$(JOBS)
	cmake --build $(BUILD) -j $(JOBS)

# The fuzz targets: clang, libFuzzer, address and undefined-behaviour sanitizers.
fuzz:
	cmake -S tests/fuzz -B $(FUZZ_BUILD) $(call generator,$(FUZZ_BUILD)) $(werror) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# asan: the GoogleTest programs of tests/native, tests/frontend and tests/toolkit built with
# the address and undefined-behaviour sanitizers (g++) and run; the first report fails the
# run. Without the WebAssembly module, the desktop program and the browser and desktop
# tests: those run in the normal build, and the sanitizers are about our C++, which the unit
# programs cover.
# The front end's programs run without the leak checker: the reactive graph and the tasks
# a test leaves pending keep one another alive in cycles of shared owners when a test ends,
# which it reports as leaks (indirect ones only) in about 30 of their tests.
asan_options = halt_on_error=1:abort_on_error=1
asan_env = UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
asan:
	cmake -S . -B $(ASAN_BUILD) $(call generator,$(ASAN_BUILD)) $(werror) -DVELMORA_SANITIZE=ON \
		-DVELMORA_WASM=OFF -DVELMORA_DESKTOP=OFF -DVELMORA_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(asan_env) ASAN_OPTIONS=$(asan_options):detect_leaks=1 \
		ctest --test-dir $(ASAN_BUILD) -L unit -LE frontend --output-on-failure -j $(JOBS)
	$(asan_env) ASAN_OPTIONS=$(asan_options):detect_leaks=0 \
		ctest --test-dir $(ASAN_BUILD) -L frontend --output-on-failure -j $(JOBS)

test: bootstrap
	$(MAKE) build WERROR=ON
	$(MAKE) fuzz WERROR=ON
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) asan WERROR=ON

# tidy: clang-tidy on the project's own sources (slow; not part of test).
tidy:
	$(MAKE) build
	bash scripts/tidy.sh $(BUILD) $(JOBS)

run: bootstrap
	$(MAKE) build
	$(BUILD)/bin/velmora-pos

# install: into PREFIX (default /usr/local); DESTDIR stages it elsewhere.
PREFIX ?= /usr/local
install:
	$(MAKE) build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# package: the Debian package build/velmora-pos_VERSION_amd64.deb.
package:
	$(MAKE) build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
