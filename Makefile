# Thin wrapper over CMake: `make`, `make run`, `make test`, `make install`, `make uninstall`,
# `make package`, `make bench`, `make lint`, `make fuzz`.
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

BUILD_PACKAGES := cmake make g++ pkg-config libutf8proc-dev unicode-data
# The Debian package is built with dpkg-dev (dpkg-buildflags, dpkg-shlibdeps) and file; make test
# builds and checks it too, but installs no lintian (some 127 packages come with it).
DEBIAN_PACKAGES := dpkg-dev file
TEST_PACKAGES := $(BUILD_PACKAGES) libgtest-dev libgmock-dev libvterm-dev clang-format mandoc man-db less \
  $(DEBIAN_PACKAGES)
BENCH_PACKAGES := $(BUILD_PACKAGES) libbenchmark-dev python3 $(DEBIAN_PACKAGES)
LINT_PACKAGES := clang-tidy clang-format
PACKAGE_PACKAGES := $(BUILD_PACKAGES) $(DEBIAN_PACKAGES) lintian

.PHONY: all release run test bench lint fuzz install uninstall package clean

all: release

release:
	@scripts/ensure-packages $(BUILD_PACKAGES)
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRIDIZUDI_TESTS=OFF
	cmake --build build/release -j $(JOBS)

# Runs in build/demo on a copy of the sample data file, copied only once so that runs walk on.
run: release
	@mkdir -p build/demo
	@[ -f build/demo/RIDIZUDI.TXT ] || cp examples/RIDIZUDI.TXT build/demo/
	cd build/demo && ../release/ridizudi

test:
	@scripts/ensure-packages $(TEST_PACKAGES)
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DRIDIZUDI_SANITIZE=ON -DRIDIZUDI_TESTS=ON \
	  -DRIDIZUDI_WERROR=ON
	cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure --timeout 300 -j $(JOBS)

# The Release build's figures, and the Debian package's program positioned beside it.
bench:
	@scripts/ensure-packages $(BENCH_PACKAGES)
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DRIDIZUDI_TESTS=OFF -DRIDIZUDI_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	scripts/build-package build/package $(JOBS)
	bench/run build/bench build/package/ridizudi_*.deb

lint:
	@scripts/ensure-packages $(LINT_PACKAGES) $(TEST_PACKAGES)
	cmake -S . -B build/lint -DCMAKE_BUILD_TYPE=Debug -DRIDIZUDI_TESTS=ON -DRIDIZUDI_WERROR=ON \
	  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
	cmake --build build/lint -j $(JOBS)
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	git ls-files 'src/*.cpp' | xargs -P $(JOBS) -n 1 clang-tidy -p build/lint --quiet

# Each fuzz target for FUZZ_SECONDS in FUZZ_JOBS processes, from the seeds in tests/fuzz/corpus;
# new inputs go to build/fuzz/corpus-<target>, failing ones to build/fuzz/artifacts-<target>.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
FUZZ_TARGETS := run files
fuzz:
	@scripts/ensure-packages $(TEST_PACKAGES) clang libclang-rt-dev
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIDIZUDI_TESTS=ON \
	  -DRIDIZUDI_SANITIZE=ON -DRIDIZUDI_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus-$$target build/fuzz/artifacts-$$target && \
	  build/fuzz/tests/fuzz_$$target build/fuzz/corpus-$$target tests/fuzz/corpus/$$target \
	    -fork=$(FUZZ_JOBS) -max_total_time=$(FUZZ_SECONDS) -dict=tests/fuzz/fuzz.dict \
	    -artifact_prefix=build/fuzz/artifacts-$$target/ || exit 1; \
	done

# Both programs, their man pages, and README, licence and sample under share/doc/ridizudi.
# `make uninstall` removes what the last `make install` put in place and the directories it made,
# as scripts/install-tree recorded them in build/install-record, which `make clean` leaves; with
# no record for that DESTDIR and PREFIX, the files make install puts under them.
INSTALL_RECORD := build/install-record
install: release
	scripts/install-tree build/release "$(PREFIX)" "$(DESTDIR)" $(INSTALL_RECORD)

uninstall:
	@scripts/uninstall-tree "$(PREFIX)" "$(DESTDIR)" $(INSTALL_RECORD)

# A Debian package in build/package, built as Debian builds (scripts/build-package), listed and
# checked, its hardening by the binaries (scripts/check-package), and linted with lintian -I
# --pedantic, where a tag of the build fails (scripts/lint-package).
package:
	@scripts/ensure-packages $(PACKAGE_PACKAGES)
	scripts/build-package build/package $(JOBS)
	scripts/check-package build/package/ridizudi_*.deb
	scripts/lint-package build/package/ridizudi_*.deb

# Everything built; the record of the last install stays for make uninstall.
clean:
	@if [ -d $(INSTALL_RECORD) ]; then \
	  echo "rm -rf build (all but $(INSTALL_RECORD))"; \
	  find build -mindepth 1 -maxdepth 1 ! -name install-record -exec rm -rf {} +; \
	else \
	  echo "rm -rf build"; rm -rf build; \
	fi
