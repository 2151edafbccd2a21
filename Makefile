# The two commands a newcomer runs: `make demo` and `make test`.
# Both install missing Debian packages first (apt-get, only when something is missing).

PACKAGES := cmake g++ ninja-build libgtest-dev libsqlite3-dev libcli11-dev \
            nlohmann-json3-dev libbenchmark-dev libssl-dev python3 sqlite3 help2man pkg-config
# The 32-bit Windows build (make windows, make test-windows): the mingw-w64 cross
# compilers, Wine with its 32-bit part (i386 packages), GoogleTest's sources, and what
# makes SQLite's amalgamation from Debian's source package (tcl, dpkg-dev).
WINDOWS_PACKAGES := g++-mingw-w64-i686-posix wine wine32:i386 googletest tcl dpkg-dev sqlite3
WIN32_DEPS := build/win32-deps
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc 2>/dev/null || echo 2)
XFERT2 := build/release/tools/xfert2/xfert2
DEMO_DB := build/demo/clients.db
SAMPLES := $(sort $(wildcard data/samples/*.txt))

.PHONY: all deps release debug demo test fuzz clean windows-deps windows test-windows

all: release

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null \
	  | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

# PGO=1: the library built with branch counts, trained on the generated benchmark files
# (bench/pgo_train), then built again from those counts.
RELEASE_CMAKE := cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF
release: deps
ifeq ($(PGO),1)
	$(RELEASE_CMAKE) -DQV_PGO=generate
	cmake --build build/release -j $(JOBS)
	bench/pgo_train build/release
	$(RELEASE_CMAKE) -DQV_PGO=use
	cmake --build build/release -j $(JOBS)
else
	$(RELEASE_CMAKE) -DQV_PGO=
	cmake --build build/release -j $(JOBS)
endif

debug: deps
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_WERROR=ON
	cmake --build build/debug -j $(JOBS)

# Transfers every bundled sample into a fresh demo database and shows what was stored.
demo: release
	rm -rf build/demo && mkdir -p build/demo
	@for f in $(SAMPLES); do \
	  echo "== xfert2 transfer $$f"; \
	  $(XFERT2) transfer "$$f" --db $(DEMO_DB) || exit $$?; \
	done
	@echo "== stored in $(DEMO_DB): one line per client (xfert2 dump --list)"
	@$(XFERT2) dump --list --db $(DEMO_DB)
	@echo "== records per client and year (bytes)"
	@sqlite3 -header -column $(DEMO_DB) \
	  "SELECT account, year, SUM(record = 0) AS permanent, MAX(CASE record WHEN 22 THEN length(data) END) AS record_22, MAX(CASE record WHEN 23 THEN length(data) END) AS record_23 FROM member_record GROUP BY account, year ORDER BY account, year;"
	@echo "== the first client's permanent record: xfert2 dump --db $(DEMO_DB) --account 1 --record 0"
	@$(XFERT2) dump --db $(DEMO_DB) --account 1 --year $$(sqlite3 $(DEMO_DB) "SELECT year FROM client WHERE account = 1") --record 0

test: debug
	ctest --test-dir build/debug --output-on-failure -j $(JOBS)

# Installs the Windows build's packages and makes SQLite's amalgamation into $(WIN32_DEPS).
windows-deps:
	QV_WINDOWS_PACKAGES="$(WINDOWS_PACKAGES)" cmake/windows-deps.sh $(WIN32_DEPS)

# Builds qvrxfrt2.dll, the host stand-ins as DLLs, xfert2.exe and the tests for 32-bit
# Windows into build/win32.
windows: deps windows-deps
	cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	  -DCMAKE_BUILD_TYPE=Debug -DQV_WERROR=ON -DQV_WIN32_DEPS=$(CURDIR)/$(WIN32_DEPS) \
	  -DQV_LINUX_XFERT2=$(CURDIR)/build/debug/tools/xfert2/xfert2
	cmake --build build/win32 -j $(JOBS)

# Runs the Windows tests under Wine, and compares the sample transfers with the Linux
# build's (built by make debug).
test-windows: windows debug
	ctest --test-dir build/win32 --output-on-failure -j $(JOBS)

# Builds the libFuzzer targets with clang under ASan and UBSan, then runs each of them,
# side by side, for FUZZ_SECONDS seconds on fuzz/corpus/ and fresh seeds.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build/fuzz
fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="clang libclang-rt-14-dev"
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS=-O1 -DQV_SANITIZE=ON -DQV_BUILD_FUZZ=ON \
	  -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf build
