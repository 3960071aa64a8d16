# Brimble Zephra: a thin layer over CMake + Ninja.
#   make run    install what is missing, build, run the main job
#   make test   install what is missing, build, run every test

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
# Medians of five repetitions; the table of ratios comes from the same run.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_display_aggregates_only=true
FUZZ_SECONDS ?= 300
FUZZ_TARGETS = fuzz_archive fuzz_config fuzz_registry
WERROR     ?= OFF
CMAKE_ARGS ?=
JOBS       ?= $(shell nproc)

# Debian packages the build and the tests need.
PACKAGES = cmake ninja-build g++ make libgtest-dev libgmock-dev \
	qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev fonts-dejavu-core \
	qt6-l10n-tools qt6-translations-l10n \
	qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin
BENCH_PACKAGES = libbenchmark-dev valgrind
# Building and checking the Debian package (make package, test_package).
PACKAGE_PACKAGES = dpkg-dev appstream desktop-file-utils
FUZZ_PACKAGES = clang libclang-rt-14-dev
# make lint: the formatting check of the C++ files, and ESLint on runtime/ (node and npm unless a
# node is already there, then the npm packages of runtime/).
LINT_PACKAGES = clang-format $(if $(shell command -v node),,nodejs npm)

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-fuzz deps-bench build test run sanitize fuzz bench bench-runtime bench-preview clean help format lint screenshots package translations

all: build

help:
	@echo "make run       install missing packages, build, run the main job"
	@echo "make test      install missing packages, build, run every test"
	@echo "make build     configure and build into $(BUILD)/"
	@echo "make sanitize  build the non-UI tests with ASan+UBSan into $(ASAN_BUILD)/ and run them"
	@echo "make fuzz      build the libFuzzer targets with clang into $(FUZZ_BUILD)/ and run each for FUZZ_SECONDS (300)"
	@echo "make bench     build the benchmarks (Release) into $(BENCH_BUILD)/, run them, print the ratio table"
	@echo "make bench-runtime  time zephracore.js against SmartMenus + jQuery in chromium, print the table"
	@echo "make bench-preview  time the live preview from a change to its next frame, and its memory"
	@echo "make screenshots  render every window, dialog and page to PNG files in $(BUILD)/screenshots/"
	@echo "make package   build the Debian package into $(BUILD)/package/"
	@echo "make translations  bring translations/*.ts up to date with the texts in the code (lupdate)"
	@echo "make format    clang-format every C++ file in place"
	@echo "make lint      check the formatting of every C++ file and lint the menu script (what CI runs)"
	@echo "make clean     remove the build folders"

# Installs only what is missing, so a prepared machine never touches the network.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

# The browser tests of runtime/ (zephracore.js): Debian's chromium, firefox-esr and WebKitGTK's
# WebDriver with an X server to show it on, Java for the Nu HTML Checker (npm vnu-jar), node and
# npm unless a node is already there, and the npm packages of runtime/package-lock.json,
# installed again when the lock file is newer than what node_modules holds.
BROWSER_PACKAGES = chromium firefox-esr webkit2gtk-driver xvfb default-jre-headless \
	$(if $(shell command -v node),,nodejs npm)

# The npm packages of runtime/ (playwright-core, terser, ESLint, ...), from its lock file.
define install_npm_packages
	@if [ ! -f runtime/node_modules/.package-lock.json ] || \
	    [ runtime/package-lock.json -nt runtime/node_modules/.package-lock.json ]; then \
	  echo "Installing the npm packages of runtime/"; \
	  cd runtime && npm ci --no-audit --no-fund; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES) $(BROWSER_PACKAGES) $(PACKAGE_PACKAGES))
	$(install_npm_packages)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DZEPHRA_WERROR=$(WERROR) $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Registers the built component in the user's registry (again is harmless), then opens the
# sample widget in the editor. Without a display the editor cannot start: the sample widget's
# HTML block is printed instead, as the component writes it.
run: build
	@$(BUILD)/bin/zephra register
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ] || [ -n "$$QT_QPA_PLATFORM" ]; then \
	  echo "Registered $(BUILD)/bin/PlaquetZephra.so. Opening data/sample/Sample.wgt in the editor." >&2; \
	  $(BUILD)/bin/BrimbleZephra data/sample/Sample.wgt; \
	else \
	  echo "No display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset): not starting the editor. HTML of data/sample/Sample.wgt:" >&2; \
	  $(BUILD)/bin/zephra html data/sample/Sample.wgt; \
	fi

# Every window, dialog and page rendered offscreen into $(BUILD)/screenshots/*.png. Without fonts
# text renders as empty boxes, so the fonts are checked first.
screenshots: build
	@fc-list | grep -q . || { echo "screenshots: no fonts installed (fonts-dejavu-core)" >&2; exit 1; }
	@mkdir -p $(BUILD)/screenshots
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L screenshots
	@ls $(BUILD)/screenshots

# The Debian package, built by CPack from the install rules: $(BUILD)/package/brimble-zephra_*.deb
# (install it with: apt install ./$(BUILD)/package/brimble-zephra_*.deb).
package: build
	cd $(BUILD) && cpack
	@ls $(BUILD)/package/*.deb

sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHRA_SANITIZE=ON -DZEPHRA_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L nonui

deps-fuzz:
	$(call install_missing,$(PACKAGES) $(FUZZ_PACKAGES))

# Each target starts from the checked-in seeds in fuzz/corpus/<name without fuzz_> and keeps what it learns in
# $(FUZZ_BUILD)/corpus/<target>; crashing inputs land in $(FUZZ_BUILD)/artifacts/<target>/.
fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZEPHRA_FUZZ=ON $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  [ -x $(FUZZ_BUILD)/bin/$$t ] || { echo "$$t: not built"; continue; }; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/artifacts/$$t; \
	  echo "== $$t for $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_leaks=1 $(FUZZ_BUILD)/bin/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=20 \
	    -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t/ $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$${t#fuzz_}; \
	done

# The bench build configures the whole tree, and with it the script's folder: node and terser.
deps-bench:
	$(call install_missing,$(PACKAGES) $(BENCH_PACKAGES) $(if $(shell command -v node),,nodejs npm))
	$(install_npm_packages)

# Runs every benchmark, then prints the Markdown table of ratios to their baselines ("Performance"
# in README.md). BENCH_ARGS passes Google Benchmark flags, e.g. BENCH_ARGS=--benchmark_filter=Markup;
# bench/instructions.sh counts instructions instead of time.
bench: deps-bench
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHRA_BENCH=ON -DZEPHRA_WERROR=$(WERROR) $(CMAKE_ARGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_model bench_widget
	$(BENCH_BUILD)/bin/bench_model $(BENCH_ARGS)

# Start-up of zephracore.js against SmartMenus + jQuery in one browser session (not a test).
bench-runtime: build
	cd runtime && ZEPHRA_BIN_DIR=$(abspath $(BUILD))/bin node bench/bench.mjs

# New texts arrive in translations/*.ts unfinished; translate them there (Qt Linguist or any
# editor) and commit. The build compiles the catalogues with lrelease.
translations: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) --target zephra_update_translations

# The live preview: change-to-frame time at 10^2 and 10^3 items and the editor's memory with and
# without a shown preview, against baselines of the same run (not a test).
bench-preview: build
	cmake --build $(BUILD) -j $(JOBS) --target bench_preview
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/bench_preview
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/bench_preview --open 100000

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails on the first C++ file that `make format` would change, and shows the lines; then on what
# ESLint finds in zephracore.js, its tests and its benchmark (runtime/eslint.config.mjs).
lint:
	$(call install_missing,$(LINT_PACKAGES))
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
	$(install_npm_packages)
	cd runtime && ./node_modules/.bin/eslint .

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)

# --- Installation -------------------------------------------------------------------------------
# make install [PREFIX=dir]: the programs, the component with its templates, sample page, menu
# runtime and help in PREFIX/lib/brimble-zephra, launchers in PREFIX/bin, a desktop entry, an
# icon and the MIME type of .wgt files; the component is registered for the installing user.
# make uninstall [PREFIX=dir] removes exactly the files the installation wrote (its manifest), the
# launchers while they are ours, the folders it made when empty, and the registration when it
# names this copy. Nothing else in PREFIX is replaced or deleted.
PREFIX ?= $(HOME)/.local
INSTALL_FOLDERS = $(BUILD)/install-folders.txt

.PHONY: install uninstall

install: build
	@sh tools/install/setup.sh prepare "$(PREFIX)" "$(INSTALL_FOLDERS)"
	cmake --install $(BUILD) --prefix "$(PREFIX)"
	@sh tools/install/setup.sh installed "$(PREFIX)" "$(INSTALL_FOLDERS)" "$(BUILD)/install_manifest.txt"

uninstall:
	@sh tools/install/setup.sh uninstall "$(PREFIX)"
