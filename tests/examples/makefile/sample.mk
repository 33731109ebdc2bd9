# Makefile for a small C program and its tests.
#
# make            build the program
# make check      build and run the tests
# make install    copy it under $(PREFIX)

PREFIX  ?= /usr/local
CC      ?= cc
CFLAGS  ?= -O2 -g
CFLAGS  += -Wall -Wextra -std=c17
LDLIBS  := -lm

SOURCES := $(wildcard src/*.c)
OBJECTS := $(patsubst src/%.c,build/%.o,$(SOURCES))
TESTS   := $(filter-out tests/helpers.c,$(wildcard tests/*.c))
VERSION := $(shell git describe --tags 2>/dev/null || echo 0.1)

ifeq ($(DEBUG),1)
CFLAGS  += -O0 -fsanitize=address
else ifdef RELEASE
CFLAGS  += -DNDEBUG
endif

.PHONY: all check install clean
.DELETE_ON_ERROR:

all: build/ringtool

build/ringtool: $(OBJECTS)
	$(CC) $(LDFLAGS) -o $@ $^ $(LDLIBS)

build/%.o: src/%.c | build
	$(CC) $(CFLAGS) -DVERSION=\"$(VERSION)\" -c -o $@ $<

build:
	mkdir -p $@

# Each test is one program; all of them must exit with status 0.
check: $(TESTS:tests/%.c=build/test_%)
	@for t in $^; do echo "== $$t"; ./$$t || exit 1; done

build/test_%: tests/%.c tests/helpers.c $(filter-out build/main.o,$(OBJECTS))
	$(CC) $(CFLAGS) -Isrc -o $@ $^ $(LDLIBS)

install: build/ringtool
	install -d $(DESTDIR)$(PREFIX)/bin
	install -m 755 $< $(DESTDIR)$(PREFIX)/bin/

clean:
	$(RM) -r build  # everything built lives here

define HELP
targets: all check install clean
version: $(VERSION)
endef
export HELP

help:
	@echo "$$HELP"

$(info building version $(VERSION) with $(words $(SOURCES)) sources)
-include $(OBJECTS:.o=.d)
