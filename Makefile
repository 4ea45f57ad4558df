# make run: install what is missing, build, start Lumoret.  make test: build, lint the QML (scripts/check-qmllint),
# check that no QML text or symbol is drawn in the bare accent (scripts/check-accent-text), that no caller adds
# to or cuts a failure's text (scripts/check-error-text) and run every test.
# make deb: build the Debian package (build/lumoret_<version>_<arch>.deb).
# make fuzz: build the fuzz targets with clang and fuzz each for FUZZ_SECONDS; make fuzz-regressions: run the
# crafted cases and seeds through every target once.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps configure build run test bench deb clean fuzz-build fuzz fuzz-regressions

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "No display found. Run Lumoret under a virtual display with:"; \
		echo "  xvfb-run -a $(BUILD)/src/app/lumoret"; \
		exit 1; \
	fi
	@$(BUILD)/src/app/lumoret

test: build
	@scripts/check-qmllint $(BUILD)
	@scripts/check-accent-text
	@scripts/check-error-text
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) --target lumoret-bench
	@echo "Benchmark driver: $(BUILD)/bench/lumoret-bench (see bench/README.md)"

deb: build
	@cd $(BUILD) && cpack -G DEB

fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DLUMORET_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	@fuzz/run fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-regressions: fuzz-build
	@fuzz/run regressions $(FUZZ_BUILD)

clean:
	@rm -rf $(BUILD) build-asan $(FUZZ_BUILD)
