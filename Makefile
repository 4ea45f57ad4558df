# make run: install what is missing, build, start Lumoret.  make test: build and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build run test bench clean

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
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) --target lumoret-bench
	@echo "Benchmark driver: $(BUILD)/bench/lumoret-bench (see bench/README.md)"

clean:
	@rm -rf $(BUILD) build-asan
