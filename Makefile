# The two commands of the README: `make run` and `make test`.
MAKEFLAGS  += --no-print-directory
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# What building needs; the tests add a private CUPS scheduler, tmux and CHIRP.
BUILD_PACKAGES := g++ cmake make pkg-config libncurses-dev libgtest-dev libcups2-dev util-linux
TEST_PACKAGES  := $(BUILD_PACKAGES) cups-daemon tmux chirp python3-jsonschema

.PHONY: all deps deps-test build build-asan run test test-plain test-asan bench clean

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

test-plain: deps-test build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps-test build-asan
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E '^e2e_'

test: test-plain test-asan

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
