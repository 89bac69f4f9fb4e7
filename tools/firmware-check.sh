#!/usr/bin/env bash
# Holds generated projects against the real PIC tools. Each whole-project
# case of tests/data whose project is for the 16F877 is built by its own
# Makefile (SDCC's pic14 port and gplink), "make sim" must reach main, and
# the program runs in gpsim without its window. With gpsim's cycle counter
# and breakpoints the check holds, per case:
#   - main is reached;
#   - with the watchdog fuse on, no reset within a few million cycles;
#   - each timer task runs at the period the timer page showed, within 1 %;
#   - the PWM output on RC2 has the period and duty the CCP page showed;
#   - the UART registers hold the RS232 page's values, SSPADD the I2C bus
#     clock's;
#   - delay_ms() waits at least the time asked, a millisecond pass at most
#     2 % longer;
# and, since the project's registers.h holds only the registers gputils
# lists for the device, that no register the device lacks is written. Then
# the compile matrix: every catalogue device with every peripheral mix,
# each built for its chip by the project's own Makefile.
#
# Last the timer sweep (check_timer_sweep below): each timer alone, every
# prescaler, periods of 1 to 999 ms at 3.6864 to 20 MHz on the 16F877 and
# on one device of each other family gpsim models, every single task period
# within 0.5 % of what the page showed, printed as a table.
#
# With the devices (tools/firmware-check/misc.sh), on every device gpsim
# models that has the feature: the converter's channel bits, acquisition
# wait and readings for each named signal at 4 and 20 MHz; RB0/INT on the
# edge INTEDG selects and the port-B change, each handler run once an edge;
# sleep_mode() returning to the tasks after a wake-up by RB0 or the
# watchdog, unless on_wake_up() asks to sleep on. Each prints a table.
#
# Usage: bash tools/firmware-check.sh [case folder ...]
#        SWEEP=1 bash tools/firmware-check.sh     (the timer sweep alone;
#          SWEEP_ONLY='^16F877 0 ' keeps the points of the 16F877's Timer 0,
#          SWEEP_DEVICES=0 the 16F877 alone, see check_timer_sweep)
#        DEVICES=1 bash tools/firmware-check.sh   (every device gpsim models,
#          its registers, the bytes on its TX pin and its serial port under
#          load, see tools/firmware-check/serial.sh; the converter, RB0,
#          port B and sleep, see tools/firmware-check/misc.sh;
#          DEVICES='16F84A|16C74B' those devices alone)
#   (default: every folder of tests/data with an "expected" project)
#
# The compiler comes from tools/install-sdcc-pic14.sh, which builds it once
# (Debian's binary package has no PIC ports) into ~/.cache/trelvo/sdcc-pic14
# (or $XDG_CACHE_HOME/trelvo/sdcc-pic14); later runs reuse it. KEEP=1 keeps
# the builds, gpsim scripts and logs. This is an extra check, not part of
# tools/test.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
device=16F877
tolerance=1  # per cent

# ---- the tools ------------------------------------------------------------
install_tools() {
  local packages=(gputils gpsim g++ make)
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

# ---- one case -------------------------------------------------------------
declare -A S
failures=0
delay_rows=()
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
  if [ "$micro" != "$device" ]; then
    echo "  skip the project is for the $micro; the check builds for the $device"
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

  # build: the project as the wizard wrote it, by its own Makefile
  out=$work/$name
  rm -rf "$out"
  mkdir -p "$out"
  cp -R "$expected"/. "$out"/
  if ! make -C "$out" SDCC="$sdcc" >"$out/make.log" 2>&1; then
    fail "make does not build the project:"; sed 's/^/       /' "$out/make.log" | grep -v "warning 93" | tail -n 20
    failures=$((failures + 1)); return
  fi
  echo "  built by its Makefile with SDCC and gplink"
  local reached
  if make -C "$out" SDCC="$sdcc" sim >"$out/make-sim.log" 2>&1 \
     && reached=$(grep -m1 "^main() reached after" "$out/make-sim.log"); then
    ok "make sim: $reached"
  else
    fail "make sim does not reach main:"; tail -n 5 "$out/make-sim.log" | sed 's/^/       /'
    failures=$((failures + 1)); return
  fi
  map=$out/$project.map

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
    echo "load $project.cod"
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
  grep -q 'CONFIG_WORD(.*WDTEN' "$out/$project.c" && watchdog=on
  if grep -q "Reset on\|expired reset" "$out/run.log"; then
    fail "the device resets: $(grep -m1 "Reset on\|expired reset" "$out/run.log") (watchdog $watchdog)"
  elif grep -q "cycle break: .* = $limit" "$out/run.log"; then
    ok "no reset within $limit cycles (watchdog $watchdog)"
  else
    fail "the run did not reach $limit cycles:"; tail -n 5 "$out/run.log" | sed 's/^/       /'
  fi

  # the registers after on_init(), as gpsim shows them
  reg() { awk -v r="_$1" '($1 == r || $1 == r "_bits") && $2 == "=" { print $3; exit }' "$out/run.log"; }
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
    portc=$(awk '($1 == "_PORTC" || $1 == "_PORTC_bits") && $2 == "=" { v = $3 } END { print v }' "$out/run.log")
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
      echo "load $project.cod"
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

# The delay routines, timed by a main() of the check's own
# (tests/firmware/sdcc/delay_check.c): a mark before and after each delay.
# The span between two marks holds the calls of the marks (the baseline,
# marks 0 to 1: RETURN, two page selections, CALL) and loading the
# argument (3 instructions), so a routine's own time from its CALL to the
# cycle after its RETURN is the span less twice the baseline plus one.
# delay_us(n) and delay_ms(n) must last at least the time asked; from 4 to
# 20 MHz delay_us(n) at most 10 % and 20 cycles longer, and from 3.6864 MHz
# delay_ms(n) at most 1 % longer.
delay_marks=("us 1" "us 2" "us 10" "us 37" "us 100" "us 1000" "ms 1" "ms 2" "ms 10")
check_delay() {
  local project=$1 hz=$2 d=$out/delay
  rm -rf "$d"
  mkdir -p "$d"
  cp "$out"/*.c "$out"/*.h "$out/Makefile" "$here/tests/firmware/sdcc/delay_check.c" "$d/"
  # the timing program is the main source here (it defines the registers);
  # the project's main() is renamed and never runs
  printf '$(BUILD)/%s.o: DEFINES := -Dmain=project_main\n' "$project" >"$d/delay.mk"
  if ! make -C "$d" -f Makefile -f delay.mk SDCC="$sdcc" PROJECT=delay_check \
         SOURCES="delay_check.c piccode.c $project.c" >"$d/make.log" 2>&1; then
    fail "delay: make does not build the timing program:"; grep -v "warning 93" "$d/make.log" | tail -n 5 | sed 's/^/       /'; return
  fi
  local marks=$(( ${#delay_marks[@]} + 1 )) m
  {
    echo "load delay_check.cod"
    echo "frequency $hz"
    for m in $(seq 0 "$marks"); do echo "break e _mark_$m"; done
    echo "break c $(( 40 * hz / 4000 + 200000 ))"
    for m in $(seq 0 "$marks"); do echo "run"; echo "cycles"; done
    echo "quit"
  } >"$d/delay.stc"
  (cd "$d" && timeout 120 gpsim -i -c delay.stc >delay.log 2>&1) || true
  local at=() c
  for m in $(seq 0 "$marks"); do
    c=$(hits_of "$d/delay.log" "$(address_of "_mark_$m" "$d/delay_check.map")" | head -n 1)
    if [ -z "$c" ]; then fail "delay: the timing program does not pass mark $m"; return; fi
    at+=("$c")
  done
  local baseline=$(( at[1] - at[0] )) k kind n took want line bad=0 lines=()
  for k in "${!delay_marks[@]}"; do
    read -r kind n <<<"${delay_marks[$k]}"
    took=$(( at[k + 2] - at[k + 1] - 2 * baseline + 1 ))
    if [ "$kind" = us ]; then
      want=$(awk -v f="$hz" -v n="$n" 'BEGIN { printf "%.2f", n * f / 4000000.0 }')
      line=$(awk -v t="$took" -v w="$want" -v f="$hz" -v n="$n" 'BEGIN {
        most = 1.1 * w + 20; ok = t >= w && (f < 4000000 || f > 20000000 || t <= most)
        printf "%s delay_us(%d) %d cycles, asked %.1f (%+.1f)", ok ? "ok" : "bad", n, t, w, t - w }')
    else
      want=$(awk -v f="$hz" -v n="$n" 'BEGIN { printf "%.2f", n * f / 4000.0 }')
      line=$(awk -v t="$took" -v w="$want" -v f="$hz" -v n="$n" 'BEGIN {
        ok = t >= w && (f < 3686399 || t <= 1.01 * w)
        printf "%s delay_ms(%d) %d cycles, asked %.1f (%+.3f %%)", ok ? "ok" : "bad", n, t, w, (t - w) * 100.0 / w }')
    fi
    [ "${line%% *}" = ok ] || bad=1
    lines+=("${line#* }")
    delay_rows+=("$device ${hz} ${kind}${n} $took $want ${line%% *}")
  done
  local summary
  summary=$(printf '%s; ' "${lines[@]}")
  if [ $bad -eq 0 ]; then ok "delays (from the CALL to the return): ${summary%; }"
  else fail "delays (from the CALL to the return): ${summary%; }"; fi
}

# ---- the compile matrix ----------------------------------------------------
# Every catalogue device with every peripheral mix it can have, as the
# CTest compile matrix generates them (tests/templates/compile_matrix_test.cpp),
# each built for its chip by its own Makefile. Devices SDCC does not know are
# skipped; a project that does not fit the device's memory with SDCC's code
# is listed apart.

# build_for_chip <project folder .../<DEVICE>/<mix>>: one line, "ok", "skip",
# "full" or "FAIL", then the device, the mix and why.
build_for_chip() {
  local project=$1 micro mix out
  micro=$(basename "$(dirname "$project")"); mix=$(basename "$project")
  out=$(mktemp -d "$work/chip.XXXXXX")
  cp -R "$project"/. "$out"/
  if make -C "$out" SDCC="$sdcc" >"$out/make.log" 2>&1; then
    echo "ok   $micro $mix"
  elif grep -q "was not found" "$out/make.log"; then
    echo "skip $micro $mix SDCC has no $micro"
  elif grep -q "No target memory available" "$out/make.log"; then
    echo "full $micro $mix $(grep -m1 "No target memory" "$out/make.log")"
  else
    echo "FAIL $micro $mix $(grep -v "warning 93" "$out/make.log" | grep -m3 -i "error\|\*\*\*" | tr '\n' ' ')"
  fi
}

check_matrix() {
  echo "== compile matrix"
  local started=$SECONDS
  (cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default --target trelvo_templates_tests >/dev/null)
  # the host matrix, one device a process
  local tests=$here/build/default/tests/templates/trelvo_templates_tests
  if ! "$tests" --gtest_list_tests --gtest_filter='Devices/CompileMatrix.*' | sed -n 's/^  \([^ ]*\).*/\1/p' |
       TRELVO_MATRIX_OUT=$work/matrix xargs -P "$jobs" -I{} \
         "$tests" --gtest_filter='Devices/CompileMatrix.{}' >"$work/matrix.log" 2>&1; then
    fail "the host compile matrix fails: see $work/matrix.log (KEEP=1 keeps it)"; failures=$((failures + 1)); return
  fi
  grep " refused: " "$work/matrix.log" | sed 's/^/  refused /' || true
  export -f build_for_chip
  export sdcc work
  find "$work/matrix" -mindepth 2 -maxdepth 2 -type d | sort |
    xargs -r -P "$jobs" -n 1 bash -c 'build_for_chip "$0"' >"$work/chip.log"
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

# ---- every device gpsim models ---------------------------------------------
# The compile matrix's projects of every catalogue device that gpsim has a
# model of (the 16F84A on gpsim's 16F84, the 16C73B and 16C74B on its 16C73
# and 16C74, whose registers agree), each built by its own Makefile and run
# to its first on_idle(), after on_init(): it must get there, and the
# set-up's registers must hold what the settings (the .trelvo beside the
# project) give: TRIS of each port, OPTION, INTCON's enables, ADCON1 (the
# settings' with the converter, all pins digital without), CMCON (off on the
# 16F62x), SSPSTAT's slew-rate bit for the bus clock, PIE1 and the timer,
# CCP and UART registers. A row a project, printed as a table.

# Builds the project in $1 (named $2) with the check's program
# tests/firmware/sdcc/$3.c as its main source (the project's main() renamed
# project_main), or with its own main() when $3 is empty. On failure prints
# "full WHY" when SDCC's code does not fit the device, else "FAIL WHY", and
# returns 1; a caller puts ${why%% *} and ${why#* } into its own row.
build_check_program() {
  local out=$1 name=$2 program=$3
  if [ -z "$program" ]; then
    make -C "$out" SDCC="$sdcc" >"$out/make.log" 2>&1 && return 0
  else
    cp "$here/tests/firmware/sdcc/$program.c" "$out/"
    printf '$(BUILD)/%s.o: DEFINES := -Dmain=project_main\n' "$name" >"$out/check.mk"
    make -C "$out" -f Makefile -f check.mk SDCC="$sdcc" PROJECT="$program" \
      SOURCES="$program.c piccode.c $name.c" >"$out/make.log" 2>&1 && return 0
  fi
  if grep -q "No target memory available" "$out/make.log"; then echo "full SDCC's code does not fit"
  else echo "FAIL make: $(grep -v "warning 93" "$out/make.log" | grep -m2 -i "error" | tr '\n' ' ')"; fi
  return 1
}

# gpsim's model of a catalogue device, or nothing
gpsim_model() {
  case $1 in
    16F84A) echo p16f84 ;;
    16C73B) echo p16c73 ;;
    16C74B) echo p16c74 ;;
    16F627|16F628|16F871|16F873|16F873A|16F874|16F874A|16F876|16F876A|16F877|16F877A) echo "p${1,,}" ;;
  esac
}

# device_run <project folder .../<DEVICE>/<mix>>: one line "DEVICE MIX
# STATUS CYCLES CHECKED MISMATCHES..." (STATUS ok, FAIL, skip or full)
device_run() {
  local project=$1 micro mix out model
  micro=$(basename "$(dirname "$project")"); mix=$(basename "$project")
  model=$(gpsim_model "$micro")
  out=$(mktemp -d "$work/device.XXXXXX")
  cp -R "$project"/. "$out"/
  local why
  if ! why=$(build_check_program "$out" "" ""); then echo "$micro $mix ${why%% *} - 0 ${why#* }"; return; fi
  local cod settings
  cod=$(ls "$out"/*.cod | head -n 1); settings=$(ls "$out"/*.trelvo | head -n 1)
  local regs=(TRISA TRISB TRISC TRISD TRISE OPTION INTCON ADCON1 CMCON SSPSTAT PIE1 T1CON T2CON PR2 CCP1CON SPBRG TXSTA RCSTA)
  {
    echo "processor $model"
    echo "load $(basename "$cod")"
    echo "break e _on_idle"
    echo "break c 400000"
    echo "run"
    echo "cycles"
    # by address, from the map: gpsim's own names differ between models,
    # and a name it does not know stops the script
    local a
    for r in "${regs[@]}"; do
      a=$(awk -v r="_$r" '($1 == r || $1 == r "_bits" || $1 == r "_byte") && $3 == "data" { print $2; exit }' "$out"/*.map)
      [ -n "$a" ] && echo "reg($a)"
    done
    echo "quit"
  } >"$out/device.stc"
  (cd "$out" && timeout 120 gpsim -i -c device.stc >device.log 2>&1 </dev/null) || true
  local reached
  reached=$(awk '/^\*\*gpsim> [0-9]+ = 0x/ { print $2; exit }' "$out/device.log")
  if [ -z "$reached" ] || [ "$reached" -ge 400000 ]; then
    echo "$micro $mix FAIL - 0 on_idle() is not reached within 400000 cycles"; return
  fi
  # the settings' value of a register, as a number, or nothing
  want() { local v; v=$(sed -n "s/^registers\.$1 = \(0x[0-9A-Fa-f]*\).*/\1/p" "$settings" | tr -d '\r'); [ -n "$v" ] && echo $((v)); }
  got() {
    local a v
    a=$(awk -v r="_$1" '($1 == r || $1 == r "_bits" || $1 == r "_byte") && $3 == "data" { print $2; exit }' "$out"/*.map)
    [ -n "$a" ] || return 0
    # "_TRISA_bits[FIXME-ui.cc($85)] = $ff = 0b11111111"
    v=$(awk -v a="$(printf '%02x' $((a)))" 'index($0, "($" a ")] = $") { sub(/.*\)\] = \$/, ""); print $1; exit }' "$out/device.log")
    [ -n "$v" ] && echo $((16#$v))
  }
  setting() { sed -n "s/^$1 = \(.*\)/\1/p" "$settings" | tr -d '\r"' | head -n 1; }
  local porta=0x3F ports="A B C" adcon1_mask=0 family
  case $micro in
    16F627|16F628) porta=0xDF; ports="A B"; family=f62x ;;
    16F84A) porta=0x1F; ports="A B"; family=f84 ;;
    16F871|16F874|16F877|16F874A|16F877A|16C74B) ports="A B C D E" ;;
  esac
  case $micro in
    16F87?) adcon1_mask=0x8F ;; 16F87?A) adcon1_mask=0xCF ;; 16C7*) adcon1_mask=0x07 ;;
  esac
  local checked=0 bad=() r w g m
  compare() {  # register, wanted value, mask
    local r=$1 w=$2 m=$3 g
    g=$(got "$r")
    if [ -z "$g" ]; then bad+=("$r:absent"); return; fi
    checked=$((checked + 1))
    [ $((g & m)) -eq $((w & m)) ] || bad+=("$r:$(printf 0x%02X "$g")/$(printf 0x%02X $((w & m)))")
  }
  local adc=0 adc0
  adc0=$(want ADCON0); [ -n "$adc0" ] && [ $((adc0 & 1)) -ne 0 ] && adc=1
  # a PWM output drives its pin: the set-up clears its TRIS bit (CCP1 on
  # RC2, CCP2 on RC1; on the 16F62x CCP1 on RB3)
  local pwm1=0 pwm2=0 ccp
  ccp=$(want CCP1CON); [ -n "$ccp" ] && [ $((ccp & 0x0C)) -eq 12 ] && pwm1=1
  ccp=$(want CCP2CON); [ -n "$ccp" ] && [ $((ccp & 0x0C)) -eq 12 ] && pwm2=1
  for p in $ports; do
    w=$(want "TRIS$p") || continue
    m=0xFF; [ "$p" = A ] && m=$porta; [ "$p" = E ] && m=0x07
    if [ "$family" = f62x ]; then [ "$p" = B ] && [ $pwm1 -eq 1 ] && w=$((w & ~0x08))
    elif [ "$p" = C ]; then [ $pwm1 -eq 1 ] && w=$((w & ~0x04)); [ $pwm2 -eq 1 ] && w=$((w & ~0x02)); fi
    compare "TRIS$p" "$w" "$m"
  done
  compare OPTION "$(want OPTION)" 0xFF
  compare INTCON "$(want INTCON)" 0x38  # PEIE and GIE follow the interrupts in use
  if [ "$adcon1_mask" != 0 ]; then
    if [ $adc -eq 1 ]; then compare ADCON1 "$(want ADCON1)" "$adcon1_mask"; else compare ADCON1 0x06 0x07; fi
  fi
  [ "$family" = f62x ] && compare CMCON 0x07 0x07
  if [ "$(setting useI2cHardware)" = 1 ]; then
    local smp=0x80
    [ "$(setting i2cBusClockKHz)" -gt 100 ] 2>/dev/null && smp=0x00
    compare SSPSTAT "$smp" 0x80
  fi
  if [ "$family" != f84 ]; then
    compare PIE1 "$(want PIE1)" 0xEF  # TXIE follows the transmit buffer
    for r in T1CON T2CON PR2; do w=$(want $r) && compare $r "$w" 0xFF; done
    w=$(want CCP1CON) && compare CCP1CON "$w" 0x3F
    w=$(want RCSTA)
    if [ -n "$w" ] && [ $((w & 0x80)) -ne 0 ]; then
      compare SPBRG "$(want SPBRG)" 0xFF; compare TXSTA "$(want TXSTA)" 0xFD; compare RCSTA "$w" 0xF0
    fi
  fi
  local status=ok
  [ ${#bad[@]} -eq 0 ] || status=FAIL
  echo "$micro $mix $status $reached $checked ${bad[*]}"
  [ -n "${KEEP:-}" ] || rm -rf "$out"
}

check_devices() {
  echo "== every device gpsim models (the compile matrix's projects, run to on_idle())"
  local started=$SECONDS
  matrix_projects
  export -f device_run gpsim_model build_check_program
  export sdcc work
  local d
  for d in "$work"/matrix/*/; do
    d=${d%/}
    if [ -z "$(gpsim_model "$(basename "$d")")" ]; then echo "  skip $(basename "$d"): gpsim has no model of it"; continue; fi
    # DEVICES=16F84A (a pattern of device names) keeps those devices
    [ "${DEVICES:-1}" = 1 ] || [[ $(basename "$d") =~ ^(${DEVICES})$ ]] || continue
    find "$d" -mindepth 1 -maxdepth 1 -type d
  done | grep -v "^  skip" | sort | xargs -r -P "$jobs" -n 1 bash -c 'device_run "$0"' | sort >"$work/devices.log"
  for d in "$work"/matrix/*/; do
    [ -n "$(gpsim_model "$(basename "${d%/}")")" ] || echo "  skip $(basename "${d%/}"): gpsim has no model of it"
  done
  printf '  %-8s %-26s %-5s %9s %8s  %s\n' device mix "" "on_idle" checked "registers that differ (got/wanted)"
  awk '{ printf "  %-8s %-26s %-5s %9s %8s ", $1, $2, $3, $4, $5; for (i = 6; i <= NF; i++) printf " %s", $i; print "" }' "$work/devices.log"
  local failed runs
  failed=$(grep -c " FAIL " "$work/devices.log" || true)
  runs=$(grep -c " ok " "$work/devices.log" || true)
  echo "  $runs projects reach on_idle() with their registers, $failed failed ($((SECONDS - started)) s)"
  if [ "$failed" -eq 0 ]; then ok "every device gpsim models"; passes=$((passes + 1))
  else fail "$failed projects"; failures=$((failures + 1)); fi
}

# ---- bytes on the TX pin ----------------------------------------------------
# The serial mixes of the compile matrix (putch() waiting for TXREG, and the
# transmit buffer the interrupt empties) on every device with a USART that
# gpsim models: tests/firmware/sdcc/uart_check.c sends a line through the
# project's putch() after its on_init(); gpsim records the TX pin (RC6, RB2
# on the 16F62x) and the check decodes it at the baud rate the project's
# SPBRG and BRGH make (a start bit, 8 data bits LSB first, a stop bit,
# sampled mid-bit): every byte must come out, in order, none lost or
# replaced.
uart_text_hex="54 72 65 6c 76 6f 20 30 31 32 33 34 35 36 37 38 39 20 7e 7f 80 ff 0d 0a"

uart_run() {
  local project=$1 micro mix out model name
  micro=$(basename "$(dirname "$project")"); mix=$(basename "$project")
  model=$(gpsim_model "$micro")
  out=$(mktemp -d "$work/uart.XXXXXX")
  cp -R "$project"/. "$out"/
  name=$(basename "$(ls "$out"/*.dsp)" .dsp)
  local why
  if ! why=$(build_check_program "$out" "$name" uart_check); then echo "$micro $mix ${why%% *} - - ${why#* }"; return; fi
  local settings spbrg txsta bit pin
  settings=$(ls "$out"/*.trelvo | head -n 1)
  spbrg=$(( $(sed -n 's/^registers\.SPBRG = \(0x[0-9A-Fa-f]*\).*/\1/p' "$settings" | tr -d '\r') ))
  txsta=$(( $(sed -n 's/^registers\.TXSTA = \(0x[0-9A-Fa-f]*\).*/\1/p' "$settings" | tr -d '\r') ))
  # instruction cycles a bit: Fosc / (16 or 64 (SPBRG + 1)) bit/s
  if [ $((txsta & 4)) -ne 0 ]; then bit=$((4 * (spbrg + 1))); else bit=$((16 * (spbrg + 1))); fi
  local tris=0x87 clear=0xBF
  pin=portc6; case $micro in 16F62*) pin=portb2; tris=0x86; clear=0xFB ;; esac
  {
    # a "processor" line would make a second processor, apart from the pin
    # records, so the load names the model
    echo "load $model uart_check.cod"
    echo "module library libgpsim_modules"
    echo "module load FileRecorder tx"
    echo "tx.digital = true"
    echo "tx.file = \"tx.txt\""
    echo "node n_tx"
    echo "attach n_tx $pin tx.pin"
    # gpsim's USART drives the TX pin only while its TRIS bit is clear (the
    # data sheets have the set-up set it): cleared at the first byte
    echo "break e _putch"
    echo "break c 300000"
    echo "run"
    echo "clear 0"
    echo "reg($tris) = reg($tris) & $clear"
    echo "break c $(( 300000 + 200 * 10 * bit ))"
    echo "run"
    echo "quit"
  } >"$out/uart.stc"
  (cd "$out" && timeout 300 gpsim -i -c uart.stc >uart.log 2>&1 </dev/null) || true
  local got
  # the bytes the line carried (serial_decode, tools/firmware-check/serial.sh)
  got=$(serial_decode "$out/tx.txt" "$bit")
  # the line, then only the filler 'U' (0x55) of which the record holds a
  # whole block
  local status=ok line rest
  line=$(echo "$got" | cut -d' ' -f1-24); rest=$(echo "$got" | cut -d' ' -f25- -s | tr ' ' '\n' | sort -u | tr '\n' ' ')
  [ "$line" = "$uart_text_hex" ] && [ "${rest% }" = 55 ] || status=FAIL
  echo "$micro $mix $status $bit $(echo "$line" | wc -w) ${line:-nothing} + $(echo "$got" | wc -w | awk '{ print $1 - 24 }') x [${rest% }]"
  [ -n "${KEEP:-}" ] || rm -rf "$out"
}

matrix_projects() {
  [ -d "$work/matrix" ] && return 0
  (cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default --target trelvo_templates_tests >/dev/null)
  local tests=$here/build/default/tests/templates/trelvo_templates_tests
  "$tests" --gtest_list_tests --gtest_filter='Devices/CompileMatrix.*' | sed -n 's/^  \([^ ]*\).*/\1/p' |
    TRELVO_MATRIX_OUT=$work/matrix xargs -P "$jobs" -I{} "$tests" --gtest_filter='Devices/CompileMatrix.{}' \
      >"$work/matrix.log" 2>&1 || true
}

check_uart() {
  echo "== bytes on the TX pin (the serial mixes, every device with a USART gpsim models)"
  local started=$SECONDS d m
  matrix_projects
  export -f uart_run serial_decode gpsim_model build_check_program
  export sdcc work here uart_text_hex
  for d in "$work"/matrix/*/; do
    d=${d%/}
    [ -n "$(gpsim_model "$(basename "$d")")" ] || continue
    [ "${DEVICES:-1}" = 1 ] || [[ $(basename "$d") =~ ^(${DEVICES})$ ]] || continue
    for m in rs232 rs232_tx_interrupt; do [ -d "$d/$m" ] && echo "$d/$m"; done
  done | xargs -r -P "$jobs" -n 1 bash -c 'uart_run "$0"' | sort >"$work/uart.log"
  echo "  sent: $uart_text_hex"
  printf '  %-8s %-20s %-5s %6s %6s  %s\n' device mix "" "bit" bytes "decoded off the TX pin (! a missing stop bit)"
  awk '{ printf "  %-8s %-20s %-5s %6s %6s ", $1, $2, $3, $4, $5; for (i = 6; i <= NF; i++) printf " %s", $i; print "" }' "$work/uart.log"
  local failed runs
  failed=$(grep -c " FAIL " "$work/uart.log" || true); runs=$(grep -c " ok " "$work/uart.log" || true)
  echo "  $runs projects send every byte, $failed failed ($((SECONDS - started)) s)"
  if [ "$failed" -eq 0 ] && [ "$runs" -gt 0 ]; then ok "bytes on the TX pin"; passes=$((passes + 1))
  else fail "bytes on the TX pin: $failed projects"; failures=$((failures + 1)); fi
}

# ---- the timer sweep --------------------------------------------------------
# Each timer alone on the 16F877, for every period of 1, 7, 33, 250 and
# 999 ms at 3.6864, 4, 8 and 20 MHz and every prescaler: the period search
# of the pages (tests/firmware/period_search.cpp) gives the offset and the
# count limit, the wizard writes the project from the timers case's
# settings with them, its Makefile builds it and gpsim runs it. The moments
# the interrupt handler adds the timer's task (its write into the empty task
# stack) are taken from gpsim; every single time between two of them must be
# within sweep_tolerance per cent of the period the page showed.
# Then one device of each other family gpsim models, from its compile-matrix
# timers project (each timer it has alone, the watchdog off, XT to 4 MHz
# and HS above): the 16F84A (on gpsim's 16F84), the 16F628, 16F873, 16F876,
# 16F877A and 16C74B, over the same points.
sweep_tolerance=0.5
sweep_periods=(1 7 33 250 999)
sweep_oscillators=(3686400 4000000 8000000 20000000)
# the 16F877 at 4 MHz at the fewest counts per interrupt the interrupt code
# keeps for Timer 0, each with a period of one count less, which the search
# raises to it (two counts at 1:256, four at 1:64)
sweep_least=("0 4000000 256 0.512" "0 4000000 256 0.256" "0 4000000 64 0.256" "0 4000000 64 0.192")
sweep_devices=(16F84A 16F628 16F873 16F876 16F877A 16C74B)

# sweep_point DEVICE TIMER OSC PRESCALER PERIOD: one line "DEVICE TIMER OSC
# PRESCALER PERIOD ok WANT N LIMIT WORST MIN MAX" (per cent) or why there is
# none.
sweep_point() {
  local device=$1 timer=$2 osc=$3 pre=$4 period=$5 d status offset limit pr2 n total
  d=$work/sweep/${device}_t${timer}_${osc}_${pre}_${period}
  mkdir -p "$d"
  read -r status offset limit pr2 n total < <("$work/period_search" "$timer" "$osc" "$pre" "$period" 1 "$device")
  if [ "$status" != ok ]; then echo "$device $timer $osc $pre $period none"; return; fi
  local intcon=0x00 pie1=0x00 t1con=0x00 t2con=0x00 option=0xFF use2=0 pr2v=0xFF ps=0
  case $timer in
    0) intcon=0x20
       if [ "$pre" -gt 1 ]; then while [ $((2 << ps)) -lt "$pre" ]; do ps=$((ps + 1)); done
         option=$(printf 0x%02X $((0xD0 | ps))); else option=0xD8; fi ;;
    1) pie1=0x01; while [ $((1 << ps)) -lt "$pre" ]; do ps=$((ps + 1)); done
       t1con=$(printf 0x%02X $(( (ps << 4) | 1 ))) ;;
    2) pie1=0x02; use2=1; case $pre in 1) ps=0 ;; 4) ps=1 ;; *) ps=2 ;; esac
       t2con=$(printf 0x%02X $((0x04 | ps))); pr2v=$(printf 0x%02X "$pr2") ;;
  esac
  local base=$here/tests/data/wizard-16f877-timers/expected/timers.trelvo model
  [ "$device" = 16F877 ] || base=$(ls "$work/matrix/$device/golden_timers"/*.trelvo | head -n 1)
  model=$(gpsim_model "$device")
  # this timer alone, the watchdog off, the oscillator's mode
  tr -d '\r' < "$base" | sed \
    -e "s/^projectName = .*/projectName = \"sweep\"/" \
    -e "s/^registers.INTCON = .*/registers.INTCON = $intcon/" -e "s/^registers.PIE1 = .*/registers.PIE1 = $pie1/" \
    -e "s/^registers.T1CON = .*/registers.T1CON = $t1con/" -e "s/^registers.T2CON = .*/registers.T2CON = $t2con/" \
    -e "s/^registers.OPTION = .*/registers.OPTION = $option/" -e "s/^registers.PR2 = .*/registers.PR2 = $pr2v/" \
    -e "s/^useTimer2 = .*/useTimer2 = $use2/" -e "s/^useEepromFunctions = .*/useEepromFunctions = 0/" \
    -e 's/^\(configFuses = .*\)WDTEN/\1WDTDIS/' \
    -e "s/^tmr${timer}Offset = .*/tmr${timer}Offset = $offset/" \
    -e "s/^tmr${timer}CountLimit = .*/tmr${timer}CountLimit = $limit/" \
    -e "s/^pageValues.tmr${timer}PeriodMs = .*/pageValues.tmr${timer}PeriodMs = $period/" >"$d/sweep.trelvo"
  local config
  config=$(( $(sed -n 's/^registers.CONFIG = \(0x[0-9A-Fa-f]*\).*/\1/p' "$d/sweep.trelvo") & ~4 ))
  sed -i -e "s/^registers.CONFIG = .*/registers.CONFIG = $(printf 0x%04X $config)/" "$d/sweep.trelvo"
  misc_clock "$d/sweep.trelvo" "$osc"
  if ! (cd "$d" && "$wizard" generate --settings sweep.trelvo --output "$d/sweep.dsp" >generate.log 2>&1); then
    echo "$device $timer $osc $pre $period FAIL the wizard refuses: $(head -c 200 "$d/generate.log" | tr '\n' ' ')"; return; fi
  if ! make -C "$d/sweep" SDCC="$sdcc" >"$d/make.log" 2>&1; then
    echo "$device $timer $osc $pre $period FAIL make: $(grep -v "warning 93" "$d/make.log" | grep -m2 -i "error" | tr '\n' ' ')"; return; fi
  local runs=5
  { echo "load $model sweep.cod"; echo "frequency $osc"; echo "break w _tasks"
    echo "break c $(( 200000 + (runs + 2) * 2 * total ))"
    for _ in $(seq $runs); do echo "run"; echo "cycles"; done; echo quit; } >"$d/sweep/sweep.stc"
  (cd "$d/sweep" && timeout 900 gpsim -i -c sweep.stc >sweep.log 2>&1 </dev/null) || true
  awk '/^\*\*gpsim> [0-9]+ = 0x/ { print $2 }' "$d/sweep/sweep.log" | tr '\n' ' ' |
    awk -v dev="$device" -v t="$timer" -v o="$osc" -v p="$pre" -v per="$period" -v want="$total" -v n="$n" -v lim="$limit" '
      { for (i = 2; i <= NF; i++) { e = ($i - $(i - 1) - want) * 100.0 / want
          if (c == 0 || e > mx) mx = e; if (c == 0 || e < mn) mn = e; c++ } }
      END { if (c == 0) { printf "%s %s %s %s %s FAIL the task never ran twice\n", dev, t, o, p, per; exit }
            w = (mx > -mn) ? mx : mn
            printf "%s %s %s %s %s ok %d %d %d %+.3f %+.3f %+.3f\n", dev, t, o, p, per, want, n, lim, w, mn, mx }'
  [ -n "${KEEP:-}" ] || rm -rf "$d"
}

# the points of a device: "DEVICE TIMER OSC PRESCALER PERIOD" lines, the
# timers it has
sweep_points() {
  local device=$1 osc period p timers="0 1 2"
  [ "$device" = 16F84A ] && timers=0
  for osc in "${sweep_oscillators[@]}"; do for period in "${sweep_periods[@]}"; do
    for p in 1 2 4 8 16 32 64 128 256; do echo "$device 0 $osc $p $period"; done
    [[ " $timers " == *" 1 "* ]] || continue
    for p in 1 2 4 8; do echo "$device 1 $osc $p $period"; done
    for p in 1 4 16; do echo "$device 2 $osc $p $period"; done
  done; done
  if [ "$device" = 16F877 ]; then for p in "${sweep_least[@]}"; do echo "$device $p"; done; fi
}

check_timer_sweep() {
  echo "== timer sweep (the 16F877 and one device of each other family, each timer alone)"
  local started=$SECONDS
  misc_wizard
  # the period search of the core library, as the wizard has it
  (cd "$here" && cmake --build --preset default --target trelvo_core >/dev/null)
  g++ -std=c++20 -O1 -I"$here/src" -o "$work/period_search" "$here/tests/firmware/period_search.cpp" \
    "$here/build/default/src/core/libtrelvo_core.a"
  mkdir -p "$work/sweep"
  local dev devices=(16F877)
  # the other families' projects come from the compile matrix
  if [ "${SWEEP_DEVICES:-1}" != 0 ]; then matrix_projects; devices+=("${sweep_devices[@]}"); fi
  for dev in "${devices[@]}"; do sweep_points "$dev"; done >"$work/sweep/points"
  # SWEEP_ONLY: an extended regular expression on the points' lines
  # ("DEVICE TIMER OSC PRESCALER PERIOD"), e.g. SWEEP_ONLY='^16F877 0 ' for
  # Timer 0 of the 16F877 alone; SWEEP_DEVICES=0 leaves out the other devices
  if [ -n "${SWEEP_ONLY:-}" ]; then grep -E "$SWEEP_ONLY" "$work/sweep/points" >"$work/sweep/only" || true
    mv "$work/sweep/only" "$work/sweep/points"; fi
  export -f sweep_point gpsim_model misc_clock
  export work here sdcc wizard
  xargs -P "$jobs" -L 1 bash -c 'sweep_point "$0" "$1" "$2" "$3" "$4"' <"$work/sweep/points" |
    sort -k1,1 -k2n -k3n -k4n -k5n >"$work/sweep/results"
  # the table: one row per device, timer and prescaler, the worst run of
  # each period over the oscillators
  local all_periods
  all_periods=$(printf '%s\n' "${sweep_periods[@]}" | sort -nu | tr '\n' ' ')
  printf '  %-8s %-5s %-9s' device timer prescaler
  for period in $all_periods; do printf ' %8s' "${period} ms"; done
  printf '   (worst single task period against the page, per cent, over %s MHz)\n' \
    "$(printf '%s\n' "${sweep_oscillators[@]}" | awk '{ printf "%s%g", (NR > 1 ? ", " : ""), $1 / 1e6 }')"
  awk -v periods="$all_periods" -v devs="${devices[*]}" '
    BEGIN { np = split(periods, P, " "); nd = split(devs, D, " "); for (i = 1; i <= nd; i++) order[D[i]] = i }
    $6 == "ok" { k = $1 " " $2 " " $4 " " $5; a = $10 < 0 ? -$10 : $10
                 if (!(k in W) || a > A[k]) { A[k] = a; W[k] = $10 }
                 row[$1 " " $2 " " $4] = 1 }
    END { for (r in row) { split(r, f, " "); line = sprintf("  %-8s %-5s 1:%-7s", f[1], f[2], f[3])
            for (i = 1; i <= np; i++) { k = r " " P[i]; line = line ((k in W) ? sprintf(" %+8.3f", W[k]) : sprintf(" %8s", "-")) }
            printf "%d %s %s %s\n", order[f[1]], f[2], f[3], line } }' "$work/sweep/results" |
    sort -n -k1 -k2 -k3 | cut -d' ' -f4-
  local failed over worst t
  failed=$(grep -c " FAIL " "$work/sweep/results" || true)
  grep " FAIL " "$work/sweep/results" | sed 's/^/  FAIL /' | head -n 20 || true
  for dev in "${devices[@]}"; do for t in 0 1 2; do
    [ -n "$(awk -v d="$dev" -v t="$t" '$1 == d && $2 == t' "$work/sweep/results")" ] || continue
    worst=$(awk -v d="$dev" -v t="$t" '$1 == d && $2 == t && $6 == "ok" { a = $10 < 0 ? -$10 : $10; if (w == "" || a > m) { m = a; w = $0 } } END { print w }' "$work/sweep/results")
    over=$(awk -v d="$dev" -v t="$t" -v tol="$sweep_tolerance" '$1 == d && $2 == t && $6 == "ok" && ($10 > tol || $10 < -tol)' "$work/sweep/results" | wc -l)
    echo "  $dev Timer $t: $(awk -v d="$dev" -v t="$t" '$1 == d && $2 == t && $6 == "ok"' "$work/sweep/results" | wc -l) points," \
         "$over beyond $sweep_tolerance %; worst: ${worst:-none}"
  done; done
  echo "  (a worst line: device timer osc prescaler ms ok cycles n limit worst min max)"
  over=$(awk -v tol="$sweep_tolerance" '$6 == "ok" && ($10 > tol || $10 < -tol)' "$work/sweep/results" | wc -l)
  echo "  ($((SECONDS - started)) s)"
  if [ "$failed" -eq 0 ] && [ "$over" -eq 0 ]; then ok "every task period within $sweep_tolerance %"; passes=$((passes + 1))
  else fail "$over task periods beyond $sweep_tolerance %, $failed points failed"; failures=$((failures + 1)); fi
}

# the serial port under load: check_serial and check_serial_line
source "$here/tools/firmware-check/serial.sh"
# the converter, RB0 and port-B interrupts, sleep and wake-up
source "$here/tools/firmware-check/misc.sh"

# ---- main -----------------------------------------------------------------
install_tools
sdcc=$(bash "$here/tools/install-sdcc-pic14.sh" | tail -n 1)
work=$(mktemp -d)
# the simulator runs share the machine: at most 6 at a time
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
# KEEP=1 keeps the builds, gpsim scripts and logs for a look afterwards
if [ -n "${KEEP:-}" ]; then echo "firmware-check: working in $work"; else trap 'rm -rf "$work"' EXIT; fi

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for d in "$here"/tests/data/*/; do [ -d "$d/expected" ] && cases+=("${d%/}"); done
fi
if [ -n "${DEVICES:-}" ]; then
  # DEVICES=1: every device gpsim models, alone: its registers, its bytes
  check_devices
  check_uart
  check_serial
  check_serial_line
  check_converter
  check_pins
elif [ -n "${SWEEP:-}" ]; then
  # SWEEP=1: the timer sweep alone
  check_timer_sweep
else
  for d in "${cases[@]}"; do check_case "$(cd "$d" && pwd)"; done
  # the compile matrix and the timer sweep with the whole run, not when
  # cases are named
  if [ $# -eq 0 ]; then
    check_matrix; check_devices; check_uart; check_serial; check_serial_line; check_converter; check_pins; check_timer_sweep
  fi
fi
echo "firmware-check: $passes passed, $failures failed, $skips skipped"
[ $failures -eq 0 ]
