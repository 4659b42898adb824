BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD ?= $(BUILD)/fuzz
# Ninja for a new build folder (a no-op build is a second instead of several); a folder
# configured earlier keeps its generator.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)

.PHONY: build fuzz test run bootstrap clean tidy install package

bootstrap:
	bash scripts/bootstrap.sh

build:
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) $(CMAKE_FLAGS) -DVELMORA_JOBS=$(JOBS)
	cmake --build $(BUILD) -j $(JOBS)

# The fuzz targets: clang, libFuzzer, address and undefined-behaviour sanitizers.
fuzz:
	cmake -S tests/fuzz -B $(FUZZ_BUILD) $(call generator,$(FUZZ_BUILD)) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test: bootstrap
	$(MAKE) build
	$(MAKE) fuzz
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
