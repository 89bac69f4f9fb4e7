#!/usr/bin/env bash
# Holds generated projects against the real PIC tools. Each whole-project
# case of tests/data whose project is for the 16F877 is compiled with SDCC's
# pic14 port through the compatibility header tests/firmware/sdcc/pic.h,
# linked with gplink and run in gpsim without its window. With gpsim's cycle
# counter and breakpoints the check holds, per case:
#   - main is reached;
#   - with the watchdog fuse on, no reset within a few million cycles;
#   - each timer task runs at the period the timer page showed, within 1 %;
#   - the PWM output on RC2 has the period and duty the CCP page showed;
#   - the UART registers hold the RS232 page's values, SSPADD the I2C bus
#     clock's;
#   - delay_ms() waits at least the time asked, a millisecond pass at most
#     2 % longer;
# and, by compiling against the device's registers as gputils lists them,
# that no register the device lacks is written. Then the compile matrix:
# every catalogue device with every peripheral mix, built for its chip.
#
# Usage: bash tools/firmware-check.sh [case folder ...]
#   (default: every folder of tests/data with an "expected" project)
#
# The first run builds the compiler from Debian's sdcc source package (its
# binary package has no PIC ports) into ~/.cache/trelvo/sdcc-pic14 (or
# $XDG_CACHE_HOME/trelvo/sdcc-pic14); later runs reuse it. KEEP=1 keeps the
# builds, gpsim scripts and logs. This is an extra check, not part of
# tools/test.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/trelvo
sdcc_home=$cache/sdcc-pic14
compat=$here/tests/firmware/sdcc
gputils_headers=/usr/share/gputils/header
device=16f877
tolerance=1  # per cent

# ---- the tools ------------------------------------------------------------
install_tools() {
  local packages=(gputils gpsim g++ make bison flex libboost-dev texinfo zlib1g-dev xz-utils ca-certificates)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "firmware-check: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Debian's sdcc package leaves the PIC ports out; its source package builds
# the pic14 port. The source comes through a sources list of the check's own,
# so the machine's apt configuration is left as it is.
build_sdcc() {
  local build src
  build=$(mktemp -d)
  mkdir -p "$build/apt/lists/partial" "$build/apt/cache/archives/partial" "$build/apt/parts"
  echo "deb-src http://deb.debian.org/debian bookworm main" > "$build/apt/sources.list"
  local apt_opts=(-o "Dir::Etc::SourceList=$build/apt/sources.list"
                  -o "Dir::Etc::SourceParts=$build/apt/parts"
                  -o "Dir::State::Lists=$build/apt/lists"
                  -o "Dir::Cache=$build/apt/cache")
  [ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")
  echo "firmware-check: fetching the sdcc source package"
  apt-get "${apt_opts[@]}" update -qq
  (cd "$build" && apt-get "${apt_opts[@]}" source --download-only sdcc >/dev/null)
  tar -C "$build" -xJf "$build"/sdcc_*.orig.tar.xz
  src=$(find "$build" -maxdepth 1 -type d -name 'sdcc-*' | head -n 1)
  echo "firmware-check: building sdcc with its pic14 port only into $sdcc_home (a few minutes, once)"
  local ports=(mcs51 z80 z180 r2k r2ka r3ka sm83 tlcs90 ez80_z80 z80n ds390 ds400
               pic16 hc08 s08 stm8 pdk13 pdk14 pdk15 mos6502)
  local flags=(--prefix="$sdcc_home.part" --disable-ucsim --disable-sdcdb
               --disable-non-free --disable-device-lib)
  for p in "${ports[@]}"; do flags+=("--disable-$p-port"); done
  # The runtime library (arithmetic, pointers) is built on its own: the
  # device libraries need the non-free device headers the source lacks. Its
  # generated autotools files are touched in order so that make does not
  # try to regenerate them.
  local lib="$src/device/lib/pic14"
  if ! (cd "$src" && ./configure "${flags[@]}" >"$build/configure.log" 2>&1 \
        && make -j"$(nproc)" >"$build/make.log" 2>&1 \
        && make install >"$build/install.log" 2>&1 \
        && cd "$lib" \
        && touch aclocal.m4 && sleep 1 && touch configure && sleep 1 \
        && touch config.h.in && find . -name Makefile.in -exec touch {} + \
        && ./configure --prefix="$sdcc_home.part" >"$build/lib-configure.log" 2>&1 \
        && make -C libsdcc/regular >"$build/lib-make.log" 2>&1 \
        && mkdir -p "$sdcc_home.part/share/sdcc/lib/pic14" \
        && cp libsdcc/regular/libsdcc.a "$sdcc_home.part/share/sdcc/lib/pic14/libsdcc.lib"); then
    echo "firmware-check: the sdcc build failed; the end of its logs:" >&2
    local log
    for log in "$build"/*.log; do echo "== $log" >&2; tail -n 15 "$log" >&2; done
    rm -rf "$sdcc_home.part" "$build"
    return 1
  fi
  rm -rf "$sdcc_home" "$build"
  mv "$sdcc_home.part" "$sdcc_home"
}

# ---- one case -------------------------------------------------------------
declare -A S
failures=0
passes=0
skips=0
case_failed=0

fail() { echo "  FAIL $*"; case_failed=1; }
ok() { echo "  ok   $*"; }

# A settings value as a number ("0x3F" or "25"), or the default.
num() { local v=${S[$1]:-$2}; echo $((v)); }

# Relative deviation in per cent of $1 from $2, and whether it is within
# the tolerance.
deviation() { awk -v got="$1" -v want="$2" 'BEGIN { printf "%+.3f", (got - want) * 100.0 / want }'; }
within() { awk -v d="$1" -v t="$tolerance" 'BEGIN { exit !(d <= t && d >= -t) }'; }
ms() { awk -v c="$1" -v hz="$2" 'BEGIN { printf "%.4f", c * 4000.0 / hz }'; }

read_settings() {
  S=()
  local line key value
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%$'\r'}
    [[ $line =~ ^[[:space:]]*# ]] && continue
    [[ $line == *=* ]] || continue
    key=$(echo "${line%%=*}" | xargs)
    value=$(echo "${line#*=}" | xargs)  # also takes the quotes off a text
    key=${key#pageValues.}
    S[$key]=$value
  done < "$1"
}

# Runs a gpsim script in the case's folder; its output goes to $2.
run_gpsim() { (cd "$out" && timeout 300 gpsim -i -c "$1" >"$2" 2>&1) || true; }

# The cycle counts that gpsim printed after each hit of the breakpoint at
# address $2 (hexadecimal, as in "Execution at line_057b(0x57b)").
hits_of() {
  awk -v at="$2" '
    /Execution at line_/ { hit = (index($0, "(" at ")") > 0) }
    /^\*\*gpsim> [0-9]+ = 0x/ { if (hit) print $2; hit = 0 }' "$1"
}

# The address of a program symbol in a gplink map ($map unless named).
address_of() { awk -v s="$1" '$1 == s && $3 == "program" { sub(/^0x0*/, "0x", $2); print $2; exit }' "${2:-$map}"; }

check_case() {
  local folder=$1 name expected batch micro
  name=$(basename "$folder")
  expected=$folder/expected
  case_failed=0
  echo "== $name"
  batch=$(ls "$expected"/make-*.bat 2>/dev/null | head -n 1)
  micro=$(sed -n 's/^picc -\([^ ]*\) .*/\1/p' "$batch" | tr -d '\r' | head -n 1)
  if [ "$micro" != "16F877" ]; then
    echo "  skip the project is for the $micro; the check builds for the 16F877"
    skips=$((skips + 1))
    return
  fi
  local project
  project=$(basename "$batch" .bat)
  project=${project#make-}
  # the case's settings, or the settings file the wizard wrote beside the project
  local settings=$folder/settings.txt
  [ -f "$settings" ] || settings=$expected/$project.trelvo
  if [ -f "$settings" ]; then read_settings "$settings"; else
    read_settings /dev/null; echo "  note no settings: the run checks main and the watchdog only"; fi

  # build: "#asm" blocks become SDCC's __asm ... __endasm;
  out=$work/$name
  mkdir -p "$out"
  local f
  for f in "$expected"/*.c "$expected"/*.h; do
    sed -e 's/\r$//' -e 's/^#asm[[:space:]]*$/__asm/' -e 's/^#endasm[[:space:]]*$/__endasm;/' "$f" >"$out/$(basename "$f")"
  done
  cp "$compat/pic_registers.c" "$out/"
  local c
  for c in "$project.c" piccode.c pic_registers.c; do
    if ! (cd "$out" && "$sdcc_home/bin/sdcc" -mpic14 -p$device --less-pedantic -D_16F877 \
            -I"$compat" -I"$facts" -c "$c" >"${c%.c}.log" 2>&1); then
      fail "SDCC does not compile $c:"; sed 's/^/       /' "$out/${c%.c}.log" | grep -v "non-free\|--use-non-free\|get access\|suppress this" | tail -n 20
      failures=$((failures + 1)); return
    fi
  done
  # The delay routines' assembly selects bank 0 for their counters, where
  # the PIC C compiler puts every variable without a bank qualifier; SDCC's
  # linker is told to put them there too.
  cp "/usr/share/gputils/lkr/${device}_g.lkr" "$out/link.lkr"
  awk '/^UD_piccode_[0-9]+[ \t]+udata/ { s = $1 } /^_ui16_Delay(Count|Left)[ \t]/ { print "SECTION NAME=" s " RAM=gpr0" }' \
    "$out/piccode.asm" >>"$out/link.lkr"
  if ! (cd "$out" && gplink -m -c -s link.lkr -o firmware.hex "$project.o" piccode.o pic_registers.o \
          "$sdcc_home/share/sdcc/lib/pic14/libsdcc.lib" >link.log 2>&1); then
    fail "gplink does not link the project:"; sed 's/^/       /' "$out/link.log" | tail -n 20
    failures=$((failures + 1)); return
  fi
  map=$out/firmware.map
  echo "  built with SDCC and gplink"

  local hz main_at idle_at
  hz=$(num oscFrequency 4000000)
  main_at=$(address_of _main)
  idle_at=$(address_of _on_idle)

  # run 1: main, the watchdog, the registers after on_init(), RC2
  local limit=3000000
  local pwm=0 ccp1con
  ccp1con=$(num registers.CCP1CON 0)
  [ $((ccp1con & 0x0C)) -eq 12 ] && pwm=1
  {
    echo "load firmware.cod"
    echo "frequency $hz"
    if [ $pwm -eq 1 ]; then
      echo "module library libgpsim_modules"
      echo "module load FileRecorder rc2"
      echo "rc2.digital = true"
      echo "rc2.file = \"rc2.txt\""
      echo "node n_rc2"
      echo "attach n_rc2 portc2 rc2.pin"
    fi
    # A cleared cycle break still stops the run, so each run has one ahead
    # of it and none goes on for ever: 200000 for main() and on_idle(),
    # then the limit and one just behind it.
    echo "break e _main"
    echo "break c 200000"
    echo "run"
    echo "cycles"
    echo "clear 0"
    echo "break e _on_idle"
    echo "run"
    echo "cycles"
    for r in spbrg txsta rcsta sspadd sspcon; do echo "$r"; done
    echo "clear 0"
    echo "break c $limit"
    echo "break c $((limit + 10))"
    for _ in 1 2 3; do echo "run"; echo "cycles"; done
    echo "portc"
    echo "quit"
  } >"$out/run.stc"
  run_gpsim run.stc run.log
  if [ -n "$(hits_of "$out/run.log" "$main_at")" ]; then
    ok "main reached after $(hits_of "$out/run.log" "$main_at") cycles"
  else
    fail "main is not reached within 200000 cycles"; failures=$((failures + 1)); return
  fi
  if [ -z "$(hits_of "$out/run.log" "$idle_at")" ]; then
    fail "on_idle() is not reached within 200000 cycles: on_init() does not return"
  fi
  local watchdog=off
  grep -q '__CONFIG(.*WDTEN' "$out/$project.c" && watchdog=on
  if grep -q "Reset on\|expired reset" "$out/run.log"; then
    fail "the device resets: $(grep -m1 "Reset on\|expired reset" "$out/run.log") (watchdog $watchdog)"
  elif grep -q "cycle break: .* = $limit" "$out/run.log"; then
    ok "no reset within $limit cycles (watchdog $watchdog)"
  else
    fail "the run did not reach $limit cycles:"; tail -n 5 "$out/run.log" | sed 's/^/       /'
  fi

  # the registers after on_init(), as gpsim shows them
  reg() { awk -v r="_pic_$1" '($1 == r || $1 == r "_bits") && $2 == "=" { print $3; exit }' "$out/run.log"; }
  local rcsta
  rcsta=$(num registers.RCSTA 0)
  if [ $((rcsta & 0x80)) -ne 0 ]; then
    local spbrg txsta baud want_baud got_spbrg got_txsta got_rcsta
    spbrg=$(num registers.SPBRG 0); txsta=$(num registers.TXSTA 0)
    got_spbrg=$(( $(reg SPBRG) )); got_txsta=$(( $(reg TXSTA) )); got_rcsta=$(( $(reg RCSTA) ))
    want_baud=$(num rs232BaudRate 0)
    if [ $((txsta & 4)) -ne 0 ]; then baud=$(awk -v f="$hz" -v s="$got_spbrg" 'BEGIN { printf "%.1f", f / (16.0 * (s + 1)) }')
    else baud=$(awk -v f="$hz" -v s="$got_spbrg" 'BEGIN { printf "%.1f", f / (64.0 * (s + 1)) }'); fi
    # TRMT (TXSTA bit 1) and the receive flags of RCSTA are the hardware's
    if [ "$got_spbrg" -eq "$spbrg" ] && [ $((got_txsta & 0xFD)) -eq $((txsta & 0xFD)) ] \
       && [ $((got_rcsta & 0xF8)) -eq $((rcsta & 0xF8)) ]; then
      ok "UART: SPBRG $got_spbrg, TXSTA $(printf 0x%02X $got_txsta), RCSTA $(printf 0x%02X $got_rcsta): $baud baud, wanted $want_baud ($(deviation "$baud" "$want_baud") %)"
    else
      fail "UART: SPBRG $got_spbrg TXSTA $(printf 0x%02X $got_txsta) RCSTA $(printf 0x%02X $got_rcsta), the RS232 page set SPBRG $spbrg TXSTA $(printf 0x%02X $txsta) RCSTA $(printf 0x%02X $rcsta)"
    fi
  fi
  if [ "$(num useI2cHardware 0)" -ne 0 ]; then
    local sspadd got_sspadd bus
    sspadd=$(num registers.SSPADD 0); got_sspadd=$(( $(reg SSPADD) ))
    bus=$(awk -v f="$hz" -v s="$got_sspadd" 'BEGIN { printf "%.2f", f / (4000.0 * (s + 1)) }')
    if [ "$got_sspadd" -eq "$sspadd" ]; then
      ok "I2C: SSPADD $got_sspadd: $bus kHz, wanted $(num i2cBusClockKHz 100) kHz"
    else
      fail "I2C: SSPADD is $got_sspadd ($bus kHz), the I2C page set $sspadd for $(num i2cBusClockKHz 100) kHz"
    fi
  fi

  # PWM 1 on RC2: the recorded edges against the CCP page's numbers
  if [ $pwm -eq 1 ]; then
    local pr2 t2con prescale dc want_period want_high
    pr2=$(num registers.PR2 0xFF); t2con=$(num registers.T2CON 0)
    case $((t2con & 3)) in 0) prescale=1 ;; 1) prescale=4 ;; *) prescale=16 ;; esac
    dc=$(( ($(num registers.CCPR1L 0) << 2) | ((ccp1con >> 4) & 3) ))
    want_period=$(( (pr2 + 1) * prescale ))
    want_high=$(awk -v d="$dc" -v p="$prescale" 'BEGIN { printf "%.2f", d * p / 4.0 }')
    local edges
    # the last rising edges after the start-up: period and high time
    edges=$(awk '$2 == "1" || $2 == "0" { if ($2 != last) { print $1, $2; last = $2 } }' "$out/rc2.txt" 2>/dev/null \
            | awk -v from=$((limit / 2)) '$1 >= from' | awk '
        $2 == 1 { if (rise) { period += $1 - rise; n++ } rise = $1 }
        $2 == 0 && rise { high += $1 - rise; m++ }
        END { if (n && m) printf "%.2f %.2f %d", period / n, high / m, n }')
    # the level RC2 ends at, and whether it changed in the second half
    local last changes portc
    portc=$(awk '($1 == "_pic_PORTC" || $1 == "_pic_PORTC_bits") && $2 == "=" { v = $3 } END { print v }' "$out/run.log")
    last=$(( (${portc:-0} >> 2) & 1 ))
    changes=$(awk -v from=$((limit / 2)) '($2 == "1" || $2 == "0") && $1 >= from' "$out/rc2.txt" 2>/dev/null | wc -l)
    if [ "$dc" -eq 0 ] || [ "$dc" -ge $((4 * (pr2 + 1))) ]; then
      # a duty of 0, or of a whole period or more, is a steady level
      local level=0
      [ "$dc" -ne 0 ] && level=1
      if [ "$changes" -eq 0 ] && [ "$last" = "$level" ]; then
        ok "PWM 1 on RC2: duty $dc of $((4 * (pr2 + 1))), RC2 stays at $level"
      else
        fail "PWM 1 on RC2: duty $dc of $((4 * (pr2 + 1))) wants RC2 steady at $level; it ends at $last with $changes changes"
      fi
    elif [ -z "$edges" ]; then
      fail "PWM 1: RC2 does not toggle (wanted period $want_period cycles, high $want_high)"
    else
      local period high count dp dh
      read -r period high count <<<"$edges"
      dp=$(deviation "$period" "$want_period")
      dh=$(awk -v g="$high" -v w="$want_high" -v p="$want_period" 'BEGIN { printf "%+.3f", (g - w) * 100.0 / p }')
      local line="PWM 1 on RC2: period $(ms "$period" "$hz") ms, wanted $(ms "$want_period" "$hz") ms ($dp %); high $(ms "$high" "$hz") ms, wanted $(ms "$want_high" "$hz") ms ($dh % of the period); $count periods"
      if within "$dp" && within "$dh"; then ok "$line"; else fail "$line"; fi
    fi
  fi

  # one run per timer task: the cycles between its calls
  local option intcon pie1 t1con
  option=$(num registers.OPTION 0xFF); intcon=$(num registers.INTCON 0)
  pie1=$(num registers.PIE1 0); t1con=$(num registers.T1CON 0)
  local timers=()
  if [ $((intcon & 0x20)) -ne 0 ]; then
    if [ $((option & 0x20)) -ne 0 ]; then
      echo "  skip Timer 0 counts an external clock, which the run does not drive"
    else
      local p0=1
      [ $((option & 0x08)) -eq 0 ] && p0=$((2 << (option & 7)))
      timers+=("0 $(( (256 - $(num tmr0Offset 0)) * p0 * $(num tmr0CountLimit 0) )) $p0")
    fi
  fi
  if [ $((pie1 & 0x01)) -ne 0 ]; then
    if [ $((t1con & 0x02)) -ne 0 ]; then
      echo "  skip Timer 1 counts an external clock, which the run does not drive"
    else
      local p1=$((1 << ((t1con >> 4) & 3)))
      timers+=("1 $(( (65536 - $(num tmr1Offset 0)) * p1 * $(num tmr1CountLimit 0) )) $p1")
    fi
  fi
  if [ "$(num useTimer2 0)" -ne 0 ]; then
    local t2=$(num registers.T2CON 0) p2
    case $((t2 & 3)) in 0) p2=1 ;; 1) p2=4 ;; *) p2=16 ;; esac
    local post=$(( ((t2 >> 3) & 15) + 1 ))
    timers+=("2 $(( ($(num registers.PR2 0xFF) - $(num tmr2Offset 0) + 1) * p2 * post * $(num tmr2CountLimit 0) )) $p2:$post")
  fi
  local t
  for t in "${timers[@]}"; do
    local n want scale
    read -r n want scale <<<"$t"
    if [ "$want" -le 0 ]; then fail "Timer $n: the settings give no period"; continue; fi
    local at
    at=$(address_of "_on_timer$n")
    if [ -z "$at" ]; then fail "Timer $n: the project has no on_timer$n()"; continue; fi
    {
      echo "load firmware.cod"
      echo "frequency $hz"
      echo "break e _on_timer$n"
      # a cycle break behind every run, so that none goes on for ever
      for k in $(seq 10); do echo "break c $(( k * (400000 + 12 * want) ))"; done
      for _ in $(seq 10); do echo "run"; echo "cycles"; done
      echo "quit"
    } >"$out/timer$n.stc"
    run_gpsim "timer$n.stc" "timer$n.log"
    local hits result
    hits=$(hits_of "$out/timer$n.log" "$at" | tr '\n' ' ')
    # the first call comes after the start-up; the periods are the gaps after it
    result=$(echo "$hits" | awk '{ for (i = 3; i <= NF; i++) { g = $i - $(i - 1); s += g; if (!min || g < min) min = g; if (g > max) max = g; n++ }
                                   if (n) printf "%.1f %d %d %d", s / n, min, max, n }')
    if [ -z "$result" ]; then
      fail "Timer $n: on_timer$n() runs fewer than three times within $(( 400000 + 12 * want )) cycles (wanted every $(ms "$want" "$hz") ms)"
      continue
    fi
    local mean min max count d typed=""
    read -r mean min max count <<<"$result"
    d=$(deviation "$mean" "$want")
    [ -n "${S[tmr${n}PeriodMs]:-}" ] && typed=", typed ${S[tmr${n}PeriodMs]} ms"
    local line="Timer $n task (prescaler $scale): every $(ms "$mean" "$hz") ms (from $(ms "$min" "$hz") to $(ms "$max" "$hz"), $count periods), the page showed $(ms "$want" "$hz") ms$typed ($d %)"
    if within "$d"; then ok "$line"; else fail "$line"; fi
  done

  # the delay routines, driven by a main() of the check's own
  if grep -q '^void delay_ms( UINT16 ms )' "$out/piccode.c"; then check_delay "$project" "$hz"; fi

  if [ $case_failed -eq 0 ]; then passes=$((passes + 1)); else failures=$((failures + 1)); fi
}

# delay_ms(1) and delay_ms(10) wait at least that long; a millisecond pass
# (the time between the two, over nine) lasts at most 2 % more than a
# millisecond, which leaves room for the count's rounding up and the
# compiler's reload of it.
check_delay() {
  local project=$1 hz=$2 d=$out/delay
  mkdir -p "$d"
  cp "$out"/*.h "$out/piccode.o" "$out/pic_registers.o" "$out/link.lkr" "$compat/delay_check.c" "$d/"
  cp "$out/$project.c" "$d/project.c"
  local c rename
  for c in project.c delay_check.c; do
    rename=""
    [ "$c" = project.c ] && rename=-Dmain=project_main
    if ! (cd "$d" && "$sdcc_home/bin/sdcc" -mpic14 -p$device --less-pedantic -D_16F877 $rename \
            -I"$compat" -I"$facts" -c "$c" >"${c%.c}.log" 2>&1); then
      fail "delay: SDCC does not compile $c"; tail -n 5 "$d/${c%.c}.log" | sed 's/^/       /'; return
    fi
  done
  if ! (cd "$d" && gplink -m -c -s link.lkr -o delay.hex delay_check.o project.o piccode.o pic_registers.o \
          "$sdcc_home/share/sdcc/lib/pic14/libsdcc.lib" >link.log 2>&1); then
    fail "delay: gplink does not link the timing program:"; tail -n 5 "$d/link.log" | sed 's/^/       /'; return
  fi
  {
    echo "load delay.cod"
    echo "frequency $hz"
    for m in start 1ms 10ms; do echo "break e _mark_$m"; done
    echo "break c 2000000"
    for _ in 1 2 3; do echo "run"; echo "cycles"; done
    echo "portc"
    echo "quit"
  } >"$d/delay.stc"
  (cd "$d" && timeout 60 gpsim -i -c delay.stc >delay.log 2>&1) || true
  local t0 t1 t10
  t0=$(hits_of "$d/delay.log" "$(address_of _mark_start "$d/delay.map")" | head -n 1)
  t1=$(hits_of "$d/delay.log" "$(address_of _mark_1ms "$d/delay.map")" | head -n 1)
  t10=$(hits_of "$d/delay.log" "$(address_of _mark_10ms "$d/delay.map")" | head -n 1)
  if [ -z "$t0" ] || [ -z "$t1" ] || [ -z "$t10" ]; then
    fail "delay: the timing program does not pass its marks"; return
  fi
  local one=$((t1 - t0)) ten=$((t10 - t1)) want1 want10 pass dpass
  want1=$(awk -v f="$hz" 'BEGIN { printf "%.0f", f / 4000.0 }')
  want10=$((want1 * 10))
  pass=$(awk -v a="$one" -v b="$ten" 'BEGIN { printf "%.1f", (b - a) / 9.0 }')
  dpass=$(deviation "$pass" "$want1")
  local line="delay_ms(1) took $(ms "$one" "$hz") ms, delay_ms(10) $(ms "$ten" "$hz") ms with the calls; a millisecond pass $pass cycles, wanted $want1 ($dpass %)"
  if [ "$one" -ge "$want1" ] && [ "$ten" -ge "$want10" ] && awk -v d="$dpass" 'BEGIN { exit !(d >= 0 && d <= 2) }'; then
    ok "$line"
  else
    fail "$line"
  fi
}

# ---- the compile matrix ----------------------------------------------------
# Every catalogue device with every peripheral mix it can have, as the
# CTest compile matrix generates them (tests/templates/compile_matrix_test.cpp),
# compiled with SDCC for the device and linked with gplink against gputils'
# linker script. Devices SDCC does not know are skipped; a project that does
# not fit the device's memory with SDCC's code is listed apart.

# gputils' linker script for SDCC: general purpose banks that the script
# shares between banks become data banks (SDCC places its variables in data
# banks), but for the 16 bytes at the start of a device's only RAM (the
# 16F84A), which SDCC keeps for itself at that address.
sdcc_linker_script() {
  local line start end
  while IFS= read -r line; do
    if [[ $line =~ ^SHAREBANK.*NAME=gprnobank.*START=0x([0-9A-Fa-f]+).*END=0x([0-9A-Fa-f]+) ]]; then
      start=$((16#${BASH_REMATCH[1]})); end=$((16#${BASH_REMATCH[2]}))
      if [[ $line == *PROTECTED* ]]; then
        printf 'SHAREBANK NAME=gprnobank START=0x%X END=0x%X PROTECTED\n' "$start" $((start + 15))
      else
        printf 'SHAREBANK NAME=gprnobank START=0x%X END=0x%X\n' "$start" $((start + 15))
        printf 'DATABANK NAME=gpr0 START=0x%X END=0x%X\n' $((start + 16)) "$end"
      fi
    elif [[ $line =~ ^SHAREBANK\ +NAME=gpr[0-9] && $line != *PROTECTED* ]]; then
      echo "DATABANK${line#SHAREBANK}"
    else
      echo "$line"
    fi
  done < "/usr/share/gputils/lkr/$1_g.lkr"
}

# build_for_chip <project folder .../<DEVICE>/<mix>>: one line, "ok", "skip",
# "full" or "FAIL", then the device, the mix and why.
build_for_chip() {
  local project=$1 micro mix dev out c
  micro=$(basename "$(dirname "$project")"); mix=$(basename "$project")
  dev=$(echo "$micro" | tr '[:upper:]' '[:lower:]')
  out=$(mktemp -d "$work/chip.XXXXXX")
  for c in "$project"/*.c "$project"/*.h; do
    sed -e 's/\r$//' -e 's/^#asm[[:space:]]*$/__asm/' -e 's/^#endasm[[:space:]]*$/__endasm;/' "$c" >"$out/$(basename "$c")"
  done
  cp "$compat/pic_registers.c" "$out/"
  for c in "$mix.c" piccode.c pic_registers.c; do
    if ! (cd "$out" && "$sdcc_home/bin/sdcc" -mpic14 -p"$dev" --less-pedantic -D_"$micro" \
            -I"$compat" -I"$facts" -c "$c" >"${c%.c}.log" 2>&1); then
      if grep -q "was not found" "$out/${c%.c}.log"; then echo "skip $micro $mix SDCC has no $micro"
      else echo "FAIL $micro $mix SDCC does not compile $c: $(grep -m2 -i "error" "$out/${c%.c}.log" | tr '\n' ' ')"; fi
      return
    fi
  done
  sdcc_linker_script "$dev" >"$out/link.lkr"
  if ! (cd "$out" && gplink -m -c -s link.lkr -o firmware.hex "$mix.o" piccode.o pic_registers.o \
          "$sdcc_home/share/sdcc/lib/pic14/libsdcc.lib" >link.log 2>&1); then
    if grep -q "No target memory available" "$out/link.log"; then
      echo "full $micro $mix $(grep -m1 "No target memory" "$out/link.log")"
    else
      echo "FAIL $micro $mix gplink: $(grep -m2 -i "error" "$out/link.log" | tr '\n' ' ')"
    fi
    return
  fi
  echo "ok   $micro $mix"
}

check_matrix() {
  echo "== compile matrix"
  local started=$SECONDS
  (cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default --target trelvo_templates_tests >/dev/null)
  # the host matrix, one device a process
  local tests=$here/build/default/tests/templates/trelvo_templates_tests
  if ! "$tests" --gtest_list_tests --gtest_filter='Devices/CompileMatrix.*' | sed -n 's/^  \([^ ]*\).*/\1/p' |
       TRELVO_MATRIX_OUT=$work/matrix xargs -P "$(nproc)" -I{} \
         "$tests" --gtest_filter='Devices/CompileMatrix.{}' >"$work/matrix.log" 2>&1; then
    fail "the host compile matrix fails: see $work/matrix.log (KEEP=1 keeps it)"; failures=$((failures + 1)); return
  fi
  grep " refused: " "$work/matrix.log" | sed 's/^/  refused /' || true
  export -f build_for_chip sdcc_linker_script
  export sdcc_home compat facts work
  find "$work/matrix" -mindepth 2 -maxdepth 2 -type d | sort |
    xargs -r -P "$(nproc)" -n 1 bash -c 'build_for_chip "$0"' >"$work/chip.log"
  local built full skipped failed
  built=$(grep -c "^ok" "$work/chip.log" || true)
  full=$(grep -c "^full" "$work/chip.log" || true)
  skipped=$(grep -c "^skip" "$work/chip.log" || true)
  failed=$(grep -c "^FAIL" "$work/chip.log" || true)
  grep "^full\|^FAIL" "$work/chip.log" | sort | sed 's/^/  /' || true
  echo "  $built projects built for their chip, $full too big for the device with SDCC's code," \
       "$skipped for devices SDCC lacks, $failed failed ($((SECONDS - started)) s)"
  if [ "$failed" -eq 0 ]; then passes=$((passes + 1)); else failures=$((failures + 1)); fi
}

# ---- main -----------------------------------------------------------------
install_tools
mkdir -p "$cache"
[ -x "$sdcc_home/bin/sdcc" ] && [ -f "$sdcc_home/share/sdcc/lib/pic14/libsdcc.lib" ] || build_sdcc
work=$(mktemp -d)
# KEEP=1 keeps the builds, gpsim scripts and logs for a look afterwards
if [ -n "${KEEP:-}" ]; then echo "firmware-check: working in $work"; else trap 'rm -rf "$work"' EXIT; fi
# the device facts of the host check's stand-in header, from gputils
facts=$work/facts
mkdir -p "$facts"
g++ -std=c++20 -O1 -o "$work/device_facts_writer" "$here/tests/templates/host/device_facts_writer.cpp"
"$work/device_facts_writer" "$gputils_headers" "$here/src/templates/files/WIZPIC.INF" "$facts"

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for d in "$here"/tests/data/*/; do [ -d "$d/expected" ] && cases+=("${d%/}"); done
fi
for d in "${cases[@]}"; do check_case "$(cd "$d" && pwd)"; done
# the compile matrix with the whole run, not when cases are named
[ $# -eq 0 ] && check_matrix
echo "firmware-check: $passes passed, $failures failed, $skips skipped"
[ $failures -eq 0 ]
