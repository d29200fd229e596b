# The two commands of the README: `make run` and `make test`.
MAKEFLAGS  += --no-print-directory
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# What building needs (dpkg-dev and file: make deb); the tests add a private CUPS
# scheduler, tmux, CHIRP, mandoc, lintian, ser2net and clang (a second compiler).
BUILD_PACKAGES := g++ cmake make pkg-config libncurses-dev libgtest-dev libcups2-dev util-linux dpkg-dev file
TEST_PACKAGES  := $(BUILD_PACKAGES) cups-daemon tmux chirp mandoc lintian python3 ser2net python3-jsonschema clang
# make install: PREFIX as in the GNU conventions, DESTDIR for staging.
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all deps deps-test build build-asan run test test-plain test-asan bench clean install uninstall deb

all: build

# install_missing PACKAGES...: apt-get for what dpkg does not list as installed.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(BUILD_PACKAGES))

deps-test:
	$(call install_missing,$(TEST_PACKAGES))

$(BUILD)/Makefile: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps
	@[ -f $(BUILD)/Makefile ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@[ -f $(BUILD_ASAN)/Makefile ] || cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DCQ47_SANITIZE=ON
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# Quiet when nothing needs building; ARGS file names are taken from where make
# was started ($(PWD) survives `make -C`).
run: deps
	@CQ47_RUN_FROM="$(PWD)" JOBS="$(JOBS)" bash tools/run_with_sim.sh --build $(BUILD) $(ARGS)

# Each suite writes a JUnit report; make test goes on to the second suite
# after a failure in the first, sums both and fails when either failed.
CTEST_PLAIN = cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --output-junit junit.xml
CTEST_ASAN  = cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E '^e2e_' --output-junit junit.xml

test-plain: deps-test build
	@rm -f $(BUILD)/junit.xml
	$(CTEST_PLAIN)

test-asan: deps-test build-asan
	@rm -f $(BUILD_ASAN)/junit.xml
	$(CTEST_ASAN)

test: deps-test build build-asan
	@rm -f $(BUILD)/junit.xml $(BUILD_ASAN)/junit.xml; rc=0; \
	echo "== tests ($(BUILD))"; ($(CTEST_PLAIN)) || rc=1; \
	echo "== tests under ASan and UBSan ($(BUILD_ASAN))"; ($(CTEST_ASAN)) || rc=1; \
	python3 tools/test_summary.py $(BUILD)/junit.xml $(BUILD_ASAN)/junit.xml || rc=1; \
	exit $$rc

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done; true

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes what install puts there: the list is an install into a staging
# folder.  Then every folder of that list below PREFIX, deepest first, that
# is left empty.
uninstall: build
	@stage=$$(mktemp -d) && trap 'rm -rf "$$stage"' EXIT && \
	DESTDIR="$$stage" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null && \
	cd "$$stage" && find . ! -type d | while read -r f; do \
	  f="$(DESTDIR)$${f#.}"; [ -e "$$f" ] && echo "Removing $$f" && rm -f "$$f"; true; done && \
	find ".$(PREFIX)" -mindepth 1 -depth -type d | while read -r d; do \
	  d="$(DESTDIR)$${d#.}"; rmdir "$$d" 2>/dev/null && echo "Removing $$d/"; true; done

# build/cq47_VERSION_ARCH.deb
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
