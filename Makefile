# Vostrelane: every target sets the machine up first (scripts/bootstrap).
SHELL := /bin/bash
PY := .venv/bin/python
PY313 := .venv313/bin/python
JOBS ?= $(shell nproc)
NATIVE_SO = vostrelane_native.abi3.so
ASAN_ENV = LD_PRELOAD="$$(g++ -print-file-name=libasan.so) $$(g++ -print-file-name=libstdc++.so)" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all bootstrap native native-asan wheel run test test-native test-native-types test-wheel test-native-313 test-native-asan \
	test-native-cpp test-native-fuzz test-platform ui test-ui test-ui-build test-e2e bench clean console test-console \
	test-console-portable console-windows test-console-windows

all: native

bootstrap:
	@scripts/bootstrap

# Several work trees on one machine share compiled objects when ccache is there.
LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# The module, built once against 3.12's headers on the limited API, and
# installed unchanged into both interpreters' environments.
native: bootstrap
	@cmake -S native -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) \
		-DPython_EXECUTABLE=$(CURDIR)/$(PY) -DVOSTRELANE_SANITIZE=OFF >/dev/null
	@cmake --build build/native -j $(JOBS)
	@for py in $(PY) $(PY313); do \
		[[ -x $$py ]] || continue; \
		site=$$($$py -c 'import sysconfig; print(sysconfig.get_paths()["platlib"])'); \
		install -m 644 build/native/$(NATIVE_SO) "$$site/$(NATIVE_SO)"; \
		install -D -m 644 native/stubs/vostrelane_native.pyi "$$site/vostrelane_native-stubs/__init__.pyi"; \
		install -m 644 native/stubs/py.typed "$$site/vostrelane_native-stubs/py.typed"; \
	done

# The same module as an abi3 wheel built by scikit-build-core (pip install ./native).
wheel: bootstrap
	@rm -f dist/wheels/vostrelane_native-*.whl
	$(PY) -m pip wheel -q --disable-pip-version-check --no-build-isolation --no-deps -w dist/wheels \
		-Cbuild-dir=$(CURDIR)/build/wheel ./native
	@ls dist/wheels/vostrelane_native-*.whl

native-asan: bootstrap
	@cmake -S native -B build/native-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DPython_EXECUTABLE=$(CURDIR)/$(PY) -DVOSTRELANE_SANITIZE=ON -DVOSTRELANE_CPP_TESTS=OFF >/dev/null
	@cmake --build build/native-asan -j $(JOBS)

# The console needs the module and the page too.
run: console
	@scripts/run

test: test-native test-native-types test-wheel test-native-313 test-native-cpp test-native-asan test-native-fuzz test-platform test-ui test-ui-build test-e2e \
	test-console-portable test-console test-console-windows

test-native: native
	$(PY) -m pytest -q native/tests

# The stubs against the built module, and the platform's callers against the stubs.
test-native-types: native
	$(PY) -m mypy.stubtest vostrelane_native
	cd platform && ../$(PY) -m mypy --follow-imports=silent --check-untyped-defs $$(grep -rlE '^import vostrelane_native|^from vostrelane_native' app)

test-wheel: wheel
	scripts/test-wheel

test-native-313: native
	@if [[ -x $(PY313) ]]; then $(PY313) -m pytest -q native/tests; \
	else echo "no CPython 3.13 here: skipping the 3.13 run"; fi

test-native-cpp: native
	ctest --test-dir build/native --output-on-failure -j $(JOBS)

test-native-asan: native-asan
	$(ASAN_ENV) VOSTRELANE_NATIVE_BUILD=$(CURDIR)/build/native-asan $(PY) -m pytest -q -p no:cacheprovider native/tests

# libFuzzer targets (clang, ASan + UBSan) for the parsers of uploaded files,
# each run for FUZZ_SECONDS (25 by default).
test-native-fuzz: bootstrap
	@scripts/fuzz-native

test-platform: native
	cd platform && ../$(PY) -m pytest -q tests

# The page: its build (console/ui/dist), its unit tests, and Chromium against
# a real platform process.
ui: bootstrap
	cd console/ui && npx tsc --noEmit -p . && npx vite build --logLevel warn

test-ui: bootstrap
	cd console/ui && npx vitest run

# The build holds only files of the kinds the console's asset table embeds.
test-ui-build: ui
	node console/ui/scripts/check-build.mjs

test-e2e: native ui
	cd console/ui && npx vitest run --config vitest.e2e.config.ts

# The desktop console around the page's build, and dist/ laid out beside it
# with its runtime.
console: native ui
	@cmake -S console -B build/console -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) \
		-DPython3_EXECUTABLE=$(CURDIR)/$(PY) -DVOSTRELANE_PAGE_DIR=$(CURDIR)/console/ui/dist >/dev/null
	@cmake --build build/console -j $(JOBS)
	@scripts/console-dist

test-console: console
	ctest --test-dir build/console --output-on-failure -j $(JOBS)
	scripts/console-e2e

# The console for 64-bit Windows, cross-built with mingw-w64: src/lib, the
# Windows layer and their test programs (the asset table's generator is
# built for this machine first). Kept in build/, so a second build is quick.
WINDOWS_TOOLS := build/console-windows-tools
console-windows: bootstrap
	@mkdir -p $(WINDOWS_TOOLS)
	@cmake -S console/assets -B $(WINDOWS_TOOLS) -G Ninja -DCMAKE_BUILD_TYPE=Release $(LAUNCHER) >/dev/null
	@cmake --build $(WINDOWS_TOOLS)
	@cmake -S console -B build/console-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/console/cmake/mingw-w64.cmake \
		-DVOSTRELANE_BROTLI_SOURCE=$(CURDIR)/build/brotli-$$(sed -n 's/^BROTLI_VERSION=//p' scripts/bootstrap) \
		-DVOSTRELANE_ASSET_GENERATOR=$(CURDIR)/$(WINDOWS_TOOLS)/generate_asset_table >/dev/null
	@cmake --build build/console-windows -j $(JOBS)

# The Windows suites under Wine, in a prefix of their own in build/.
test-console-windows: console-windows
	scripts/console-windows-tests

# console/src/lib is one portable core: every OS call sits in src/platform/.
test-console-portable:
	@if grep -rnE '<unistd\.h>|<sys/|<spawn\.h>|<poll\.h>|<netinet/|<arpa/|<windows\.h>|/proc' console/src/lib; then \
		echo "console/src/lib must not call the OS: move the lines above into console/src/platform/" >&2; exit 1; \
	else echo "console/src/lib includes no OS header"; fi

# Each benchmark prints its ratios against a named peer, measured in one run.
bench: native ui
	@for b in bench/*.py; do [[ -e $$b ]] || continue; echo "== $$b"; $(PY) $$b || exit 1; done

clean:
	rm -rf build dist
