# Sourced by tools/firmware-check.sh: the converter, the RB0 and port-B-change
# interrupts, sleep and wake-up, on every device gpsim models that has the
# feature. Each case starts from a compile-matrix project of the device (its
# settings, the .trelvo beside it), changed where the case needs it and
# written again by the wizard, built by its own Makefile and run in gpsim
# with stimuli on the pins. Each prints a table.

# The project written by the wizard from settings $1 in folder $2, named $3:
# the folder $2/$3. Empty output and the wizard's words on failure.
misc_generate() {
  local settings=$1 dir=$2 name=$3
  cp "$settings" "$dir/$name.trelvo"
  sed -i -e "s/^projectName = .*/projectName = \"$name\"/" "$dir/$name.trelvo"
  if ! (cd "$dir" && "$wizard" generate --settings "$name.trelvo" --output "$dir/$name.dsp" >"$dir/generate.log" 2>&1); then
    echo "the wizard refuses: $(head -c 200 "$dir/generate.log" | tr '\n' ' ')" >&2; return 1
  fi
}

# The settings of $1 for an oscillator of $2 Hz: the clock, and the fuses'
# oscillator mode (XT to 4 MHz, HS above; FOSC1:FOSC0 of the configuration
# word on every device here).
misc_clock() {
  local file=$1 hz=$2 config mode=XT bits=1
  [ "$hz" -gt 4000000 ] && { mode=HS; bits=2; }
  config=$(( $(sed -n 's/^registers.CONFIG = \(0x[0-9A-Fa-f]*\).*/\1/p' "$file" | tr -d '\r') ))
  sed -i -e "s/^oscFrequency = .*/oscFrequency = $hz/" \
    -e "s/^cycleTime = .*/cycleTime = $(awk -v f="$hz" 'BEGIN { printf "%.9g", 4.0 / f }')/" \
    -e "s/^tmr0ClockFrequency = .*/tmr0ClockFrequency = $((hz / 4))/" \
    -e "s/^\(configFuses = .*\)&\(LP\|XT\|HS\|RC\)&/\1\&$mode\&/" \
    -e "s/^registers.CONFIG = .*/registers.CONFIG = $(printf 0x%04X $(( (config & ~3) | bits )))/" "$file"
}

# gpsim's lines for a digital stimulus named $1 on pin $2 (gpsim's name,
# e.g. portb0) that starts low and changes at the cycles $3... (each a
# change of level).
misc_stimulus() {
  local name=$1 pin=$2 level=0 points=() c
  shift 2
  for c in "$@"; do level=$((1 - level)); points+=("$c, $level"); done
  echo "stimulus asynchronous_stimulus"
  echo "initial_state 0"
  echo "start_cycle 0"
  if [ ${#points[@]} -gt 0 ]; then local IFS=,; echo "{ ${points[*]} }"; else echo "{ 1, 0 }"; fi
  echo "name $name"
  echo "end"
  echo "node n_$name"
  echo "attach n_$name $name $pin"
}

# A program symbol's address in the map $2, as gpsim names breakpoints.
misc_address() { awk -v s="$1" '$1 == s && $3 == "program" { sub(/^0x0*/, "0x", $2); print $2; exit }' "$2"; }

# The cycle counts after each hit of the execution break at $2 in log $1.
misc_hits() {
  awk -v at="$2" '
    /Execution at line_/ { hit = (index($0, "(" at ")") > 0) }
    /^\*\*gpsim> [0-9]+ = 0x/ { if (hit) print $2; hit = 0 }' "$1"
}

# ---- RB0/INT, the port-B change, sleep and wake-up ---------------------------
# Each run drives pins with edges at known cycles and breaks at the handlers;
# the events in the order of their cycles make a word, one letter each:
#   E an edge that must interrupt (RB0 on the edge INTEDG selects, a change
#     of RB4-RB7), F one that must not (RB0's other edge, a change of RB1);
#   X the task of the interrupt (on_interrupt_ext(), on_interrupt_portb());
#   S on_idle(), which calls sleep_mode() (the check makes it so);
#   Z on_sleep_mode(), the device about to sleep; W on_wake_up().
# The word must match the case's pattern:
#   ext_rising, ext_falling  (the project's main loop): (EX|F)* : every edge
#     INTEDG selects runs on_interrupt_ext() once, the other edge never;
#   portb: (EX|F)* : each change of RB4-RB7 runs on_interrupt_portb() once,
#     a change of RB1 never;
#   sleep_int (the watchdog's time-out beyond the run): SZ(EWXSZ|F)* : the
#     edge wakes the device, sleep_mode() returns, main runs the task, and
#     on_idle() sleeps again; the other edge leaves the device asleep;
#   sleep_wdt (the watchdog at 1:1): SZ(WSZ|EWXSZ)*, a watchdog wake-up
#     (WSZ) at least twice: every wake-up returns to the main loop;
#   sleep_wdt_continue: as sleep_wdt with the user's on_wake_up() answering
#     SLEEP_CONTINUE after a watchdog time-out (TO clear), as its comment
#     tells: SZ(WZ|EWXSZ)*, WZ at least twice: the watchdog's wake-ups sleep
#     on inside sleep_mode(), the edge's returns to the tasks.
# The edges of the watchdog cases fall midway between two of its wake-ups
# (taken from a first run without them), so that each finds the device
# asleep.
misc_pins_patterns() {
  case $1 in
    ext_rising|ext_falling|portb) echo '^(EX|F)*$' ;;
    sleep_int) echo '^SZ(EWXSZ|F)*$' ;;
    sleep_wdt) echo '^SZ(WSZ|EWXSZ)*$' ;;
    sleep_wdt_continue) echo '^SZ(WZ|EWXSZ)*$' ;;
  esac
}

# pins_run DEVICE_FOLDER CASE: one line "DEVICE CASE STATUS EDGES TASKS
# WAKES WDT LATENCY WORD" (LATENCY: the most cycles from an edge to its task)
pins_run() {
  local dir=$1 kase=$2 micro model out base name hz=4000000
  micro=$(basename "$dir"); model=$(gpsim_model "$micro")
  out=$(mktemp -d "$work/pins.XXXXXX")
  case $kase in portb) base=portb_interrupt ;; *) base=external_interrupt ;; esac
  if [ ! -d "$dir/$base" ]; then echo "$micro $kase skip - - - - - - no $base project"; return; fi
  local settings
  settings=$(ls "$dir/$base"/*.trelvo | head -n 1)
  hz=$(sed -n 's/^oscFrequency = \([0-9]*\).*/\1/p' "$settings" | tr -d '\r')
  name=$kase
  cp "$settings" "$out/base.trelvo"
  local option
  option=$(( $(sed -n 's/^registers.OPTION = \(0x[0-9A-Fa-f]*\).*/\1/p' "$settings" | tr -d '\r') ))
  case $kase in
    ext_rising) option=$((option | 0x40)) ;;
    ext_falling) option=$((option & ~0x40)) ;;
    sleep_int) option=$((option | 0x40)) ;;
    sleep_wdt|sleep_wdt_continue) option=$(( (option | 0x48) & ~0x07 )) ;;  # rising; the prescaler 1:1 to the watchdog
  esac
  sed -i -e "s/^registers.OPTION = .*/registers.OPTION = $(printf 0x%02X $option)/" "$out/base.trelvo"
  case $kase in sleep*) sed -i -e "s/^useSleepFunctions = .*/useSleepFunctions = 1/" "$out/base.trelvo" ;; esac
  local why
  if ! why=$(misc_generate "$out/base.trelvo" "$out" "$name" 2>&1); then echo "$micro $kase FAIL - - - - - - $why"; return; fi
  local p=$out/$name
  case $kase in
    sleep*)
      # the user's on_idle() sleeps instead of clearing the watchdog
      sed -i -e '/^void on_idle( void )/,/^}/ s/^\tCLRWDT();/\tsleep_mode();/' "$p/$name.c"
      grep -q '^	sleep_mode();' "$p/$name.c" || { echo "$micro $kase FAIL - - - - - - on_idle() has no CLRWDT() to replace"; return; } ;;
  esac
  if [ "$kase" = sleep_wdt_continue ]; then
    # the user's on_wake_up() as its comment tells: sleep on after a
    # watchdog time-out (TO clear in STATUS)
    sed -i -e '/^UBYTE on_wake_up( void )/,/^}/ s/^\treturn SLEEP_WAKEUP;/\tif( !nTO )\n\t\treturn SLEEP_CONTINUE;\n\treturn SLEEP_WAKEUP;/' "$p/piccode.c"
    grep -q 'return SLEEP_CONTINUE;' "$p/piccode.c" || { echo "$micro $kase FAIL - - - - - - on_wake_up() has no return to change"; return; }
  fi
  if ! why=$(build_check_program "$p" "$name" ""); then echo "$micro $kase ${why%% *} - - - - - - ${why#* }"; return; fi
  local map=$p/$name.map task_fn=_on_interrupt_ext
  [ "$kase" = portb ] && task_fn=_on_interrupt_portb
  local at_x at_s= at_z at_w at_idle
  at_x=$(misc_address "$task_fn" "$map"); at_idle=$(misc_address _on_idle "$map")
  [ "${kase#sleep}" != "$kase" ] && at_s=$at_idle
  at_z=$(misc_address _on_sleep_mode "$map"); at_w=$(misc_address _on_wake_up "$map")
  # the edges: E ones at the cycles of $edges_e, F ones at $edges_f, per pin
  local start=60000 gap=20000 edges=() limit
  # "pin cycle letter" lines
  edges_of() {
    case $kase in
      ext_rising|sleep_int)
        for k in 0 1 2; do echo "portb0 $((start + 2 * k * gap)) E"; echo "portb0 $((start + (2 * k + 1) * gap)) F"; done ;;
      ext_falling)
        for k in 0 1 2; do echo "portb0 $((start + 2 * k * gap)) F"; echo "portb0 $((start + (2 * k + 1) * gap)) E"; done ;;
      portb)
        echo "portb4 $((start)) E"; echo "portb5 $((start + gap)) E"; echo "portb1 $((start + 2 * gap)) F"
        echo "portb6 $((start + 3 * gap)) E"; echo "portb4 $((start + 4 * gap)) E"; echo "portb7 $((start + 5 * gap)) E"
        echo "portb1 $((start + 6 * gap)) F"; echo "portb7 $((start + 7 * gap)) E" ;;
    esac
  }
  script() {  # $1: the edges ("pin cycle letter" lines), $2: the limit
    echo "load $model $name.cod"
    echo "frequency $hz"
    local pin
    for pin in $(echo "$1" | awk 'NF { print $1 }' | sort -u); do
      misc_stimulus "s_$pin" "$pin" $(echo "$1" | awk -v p="$pin" '$1 == p { print $2 }')
    done
    echo "break e _on_idle"
    echo "break c $2"
    echo "run"
    echo "cycles"
    echo "clear 0"
    echo "break e $task_fn"
    # sleep_mode()'s first address is also its loop's: on_idle() stands for
    # its call
    case $kase in sleep*) echo "break e _on_idle"; echo "break e _on_sleep_mode"; echo "break e _on_wake_up" ;; esac
    local k
    for k in $(seq 120); do echo "break c $(( $2 + 2000 * k ))"; done
    for k in $(seq 121); do echo "run"; echo "cycles"; done
    echo "quit"
  }
  # the word of a run's log $1 up to the cycle $2, with the edges $3
  word_of() {
    { misc_hits "$1" "$at_x" | sed 's/$/ X/'
      if [ -n "$at_s" ]; then misc_hits "$1" "$at_s" | sed 's/$/ S/'; misc_hits "$1" "$at_z" | sed 's/$/ Z/'
        misc_hits "$1" "$at_w" | sed 's/$/ W/'; fi
      echo "$3" | awk 'NF { print $2, $3 }'
    } | awk -v lim="$2" '$1 <= lim' | sort -n -k1 -k2
  }
  local stc=$p/pins.stc log=$p/pins.log reached
  if [ "${kase#sleep_wdt}" != "$kase" ]; then
    # a first run without edges: the watchdog's wake-ups
    script "" 200000 >"$p/first.stc"
    (cd "$p" && timeout 120 gpsim -i -c first.stc >first.log 2>&1 </dev/null) || true
    local wakes
    wakes=($(misc_hits "$p/first.log" "$at_w"))
    if [ ${#wakes[@]} -lt 3 ]; then
      echo "$micro $kase FAIL - - ${#wakes[@]} - - - the watchdog wakes the device ${#wakes[@]} times in 200000 cycles (wanted 3 or more)"; return
    fi
    local interval=$(( wakes[2] - wakes[1] )) e
    e=$(( wakes[1] + interval / 2 ))
    edges=("portb0 $e E" "portb0 $((e + interval / 4)) F")
    e=$(( e + 5 * interval / 2 )); edges+=("portb0 $e E" "portb0 $((e + interval / 4)) F")
    e=$(( e + 5 * interval / 2 )); edges+=("portb0 $e E" "portb0 $((e + interval / 4)) F")
    limit=$(( e + 2 * interval ))
  else
    mapfile -t edges < <(edges_of)
    limit=$(( start + 9 * gap ))
  fi
  local edge_lines
  edge_lines=$(printf '%s\n' "${edges[@]}")
  script "$edge_lines" "$limit" >"$stc"
  (cd "$p" && timeout 120 gpsim -i -c pins.stc >pins.log 2>&1 </dev/null) || true
  reached=$(awk '/^\*\*gpsim> [0-9]+ = 0x/ { print $2; exit }' "$log")
  if [ -z "$reached" ] || [ "$reached" -ge "$start" ]; then
    echo "$micro $kase FAIL - - - - - - on_idle() is not reached before the first edge ($start cycles)"; return
  fi
  local events word
  # in the watchdog cases the F edges (RB0 back low) are not in the word: the
  # device is asleep, and the pattern has none
  events=$(word_of "$log" "$limit" "$edge_lines")
  case $kase in sleep_wdt*) events=$(echo "$events" | awk '$2 != "F"') ;; esac
  word=$(echo "$events" | awk '{ printf "%s", $2 }')
  # the watchdog cases: the word ends at its last complete sleep
  case $kase in sleep_wdt*) word=${word%"${word##*Z}"} ;; esac
  local pattern status=ok edges_n tasks wakes_n wdt latency
  pattern=$(misc_pins_patterns "$kase")
  edges_n=$(echo "$edge_lines" | grep -c " E$")
  tasks=$(echo "$events" | grep -c " X$" || true)
  wakes_n=$(echo "$events" | grep -c " W$" || true)
  # wake-ups that no edge brought: the watchdog's
  wdt=$(( $(echo "$word" | grep -o W | wc -l) - $(echo "$word" | grep -o EW | wc -l) ))
  latency=$(echo "$events" | awk '$2 == "E" { e = $1 } $2 == "X" && e { d = $1 - e; if (d > m) m = d; e = 0 } END { print m + 0 }')
  [[ $word =~ $pattern ]] || status=FAIL
  [ "$(echo "$word" | grep -o E | wc -l)" -eq "$edges_n" ] || status=FAIL
  [ "$tasks" -eq "$edges_n" ] || status=FAIL
  case $kase in sleep_wdt*) [ "$wdt" -ge 2 ] || status=FAIL ;; *) [ "${kase#sleep}" = "$kase" ] || [ "$wakes_n" -eq "$edges_n" ] || status=FAIL ;; esac
  [ "${kase#sleep}" = "$kase" ] && { wakes_n=-; wdt=-; }
  echo "$micro $kase $status $edges_n $tasks $wakes_n $wdt $latency $word"
  [ -n "${KEEP:-}" ] || rm -rf "$out"
}

misc_pins_cases=(ext_rising ext_falling portb sleep_int sleep_wdt sleep_wdt_continue)

check_pins() {
  echo "== RB0/INT, port-B change, sleep and wake-up (every device gpsim models)"
  local started=$SECONDS d k
  matrix_projects
  misc_wizard
  export -f pins_run gpsim_model misc_generate build_check_program misc_stimulus misc_address misc_hits misc_pins_patterns
  export sdcc work here wizard
  for d in "$work"/matrix/*/; do
    d=${d%/}
    [ -n "$(gpsim_model "$(basename "$d")")" ] || continue
    [ "${DEVICES:-1}" = 1 ] || [[ $(basename "$d") =~ ^(${DEVICES})$ ]] || continue
    for k in "${misc_pins_cases[@]}"; do echo "$d $k"; done
  done | xargs -r -P "$jobs" -L 1 bash -c 'pins_run "$0" "$1"' | sort >"$work/pins.log"
  echo "  E an edge that interrupts, F one that must not, X the task, S sleep_mode(), Z on_sleep_mode(), W on_wake_up()"
  printf '  %-8s %-19s %-5s %5s %5s %5s %4s %8s  %s\n' device case "" edges tasks wakes wdt latency "events in order"
  awk '{ printf "  %-8s %-19s %-5s %5s %5s %5s %4s %8s ", $1, $2, $3, $4, $5, $6, $7, $8; for (i = 9; i <= NF; i++) printf " %s", $i; print "" }' "$work/pins.log"
  local failed runs
  failed=$(grep -c " FAIL " "$work/pins.log" || true); runs=$(grep -c " ok " "$work/pins.log" || true)
  echo "  $runs runs as they should, $failed failed ($((SECONDS - started)) s)"
  if [ "$failed" -eq 0 ] && [ "$runs" -gt 0 ]; then ok "RB0, port B and sleep"; passes=$((passes + 1))
  else fail "RB0, port B and sleep: $failed runs"; failures=$((failures + 1)); fi
}

# The wizard that writes the changed projects (TRELVO_WIZARD: one of its own).
misc_wizard() {
  wizard=${TRELVO_WIZARD:-$here/build/default/src/app/trelvo-wizard}
  [ -n "${TRELVO_WIZARD:-}" ] || (cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default --target trelvo-wizard >/dev/null)
}

# ---- the converter -----------------------------------------------------------
# The compile matrix's converter project of each device gpsim models with a
# converter, at 4 and 20 MHz (Fosc/8 and Fosc/32, TAD 2 and 1.6 us), with
# every pin analog and three named signals on channels out of order (four on
# the 40-pin devices): tests/firmware/sdcc/adc_check.c runs the set-up and
# adc_read( ADC_AUTO ) once. gpsim breaks at each write of ADCON0; for each
# signal, in the order of the signals, the check holds:
#   - the channel bits (CHS2:CHS0) at the write that sets GO are the signal's
#     channel, and the channel was selected by the write before;
#   - the cycles from that selection to GO (the acquisition wait) are at
#     least the delay_us() that adc_start() waits for the holding capacitor,
#     and at most 10 % and 30 cycles longer (delay_us()'s own bound and the
#     instructions around it);
#   - the reading that lands in the signal's slot of adc.ui16_Signal[] is
#     its pin's level: each signal's pin is driven high or low in turn, the
#     other analog pins high, so a reading taken from another channel or
#     stored in another slot shows.
misc_adc_signals() {  # the signals' channels and levels for a device
  case $1 in
    16F871|16F874|16F874A|16F877|16F877A|16C74B) echo "3:1 1:0 4:1 7:0" ;;
    *) echo "3:1 1:0 4:1" ;;
  esac
}

# adc_run DEVICE_FOLDER HZ: one line "DEVICE MHZ STATUS WAIT_US MIN MAX
# SIGNALS..." (cycles of the acquisition; each signal as
# "CHn:chs@cycles=reading")
adc_run() {
  local dir=$1 hz=$2 micro model out name=adc_signals
  micro=$(basename "$dir"); model=$(gpsim_model "$micro")
  local mhz
  mhz=$(awk -v f="$hz" 'BEGIN { printf "%g", f / 1e6 }')
  if [ ! -d "$dir/adc" ]; then echo "$micro $mhz skip - - - no converter project"; return; fi
  out=$(mktemp -d "$work/adc.XXXXXX")
  local settings eight=0
  settings=$(ls "$dir/adc"/*.trelvo | head -n 1)
  case $micro in 16C7*) eight=1 ;; esac
  cp "$settings" "$out/base.trelvo"
  misc_clock "$out/base.trelvo" "$hz"
  local adcon0=0x41 adcon1=0x80
  [ "$hz" -gt 10000000 ] && adcon0=0x81
  [ $eight -eq 1 ] && adcon1=0x00
  sed -i -e "s/^registers.ADCON0 = .*/registers.ADCON0 = $adcon0/" -e "s/^registers.ADCON1 = .*/registers.ADCON1 = $adcon1/" \
    -e 's/^adcSignalNames\[\([0-9]*\)\] = .*/adcSignalNames[\1] = ""/' \
    -e 's/^adcSignalChannels\[\([0-9]*\)\] = .*/adcSignalChannels[\1] = ""/' "$out/base.trelvo"
  local signals=($(misc_adc_signals "$micro")) k ch
  for k in "${!signals[@]}"; do
    ch=${signals[$k]%%:*}
    sed -i -e "s/^adcSignalNames\[$k\] = .*/adcSignalNames[$k] = \"SIG$k\"/" \
      -e "s/^adcSignalChannels\[$k\] = .*/adcSignalChannels[$k] = \"CH$ch\"/" "$out/base.trelvo"
  done
  local why
  if ! why=$(misc_generate "$out/base.trelvo" "$out" "$name" 2>&1); then echo "$micro $mhz FAIL - - - $why"; return; fi
  local p=$out/$name
  if ! why=$(build_check_program "$p" "$name" adc_check); then echo "$micro $mhz ${why%% *} - - - ${why#* }"; return; fi
  # the wait adc_start() asks for
  local wait_us
  wait_us=$(sed -n '/^void adc_start( UBYTE channel )/,/^}/ s/^\tdelay_us( *\([0-9]*\) *);.*/\1/p' "$p/piccode.c" | head -n 1)
  if [ -z "$wait_us" ]; then echo "$micro $mhz FAIL - - - adc_start() has no delay_us() to hold"; return; fi
  local map=$p/adc_check.map adc_at adcon0_at
  adc_at=$(awk '$1 == "_adc" && $3 == "data" { print $2; exit }' "$map")
  adcon0_at=$(awk '($1 == "_ADCON0" || $1 == "_ADCON0_bits") && $3 == "data" { print $2; exit }' "$map")
  # the pins of channels 0 to 7
  local pins=(porta0 porta1 porta2 porta3 porta5 porte0 porte1 porte2) channels=5 level
  case $micro in 16F871|16F874|16F874A|16F877|16F877A|16C74B) channels=8 ;; esac
  local n=${#signals[@]}
  {
    echo "load $model adc_check.cod"
    echo "frequency $hz"
    for ch in $(seq 0 $((channels - 1))); do
      level=1
      for k in "${signals[@]}"; do [ "${k%%:*}" = "$ch" ] && level=${k#*:}; done
      echo "stimulus asynchronous_stimulus"
      echo "initial_state $level"
      echo "start_cycle 0"
      echo "{ 1, $level }"
      echo "name an$ch"
      echo "end"
      echo "node n_an$ch"
      echo "attach n_an$ch an$ch ${pins[$ch]}"
    done
    echo "break w _ADCON0"
    echo "break e _adc_check_done"
    # a cycle break behind each run, so that none goes on for ever
    for k in $(seq $((4 * n + 4))); do echo "break c $((2000000 + 10 * k))"; done
    for k in $(seq $((4 * n + 4))); do echo "run"; echo "cycles"; done
    # the structure: the index, the channels' slots, the readings
    for k in $(seq 0 $((1 + 3 * n))); do echo "reg($(printf 0x%x $((adc_at + k))))"; done
    echo "quit"
  } >"$p/adc.stc"
  (cd "$p" && timeout 120 gpsim -i -c adc.stc >adc.log 2>&1 </dev/null) || true
  if ! grep -q "Execution at line_.*($(misc_address _adc_check_done "$map"))" "$p/adc.log"; then
    echo "$micro $mhz FAIL - - - adc_read( ADC_AUTO ) does not return within 2000000 cycles"; return
  fi
  # the writes after the set-up's: "cycles value" of each
  local writes
  writes=$(awk '
    /Wrote: 0x[0-9A-Fa-f]+ to _ADCON0/ { v = $2 }
    /^\*\*gpsim> [0-9]+ = 0x/ { if (v != "") print $2, v; v = "" }' "$p/adc.log")
  # the readings: 16-bit, after the index and the channel slots
  local bytes
  bytes=($(awk '/^[_A-Za-z0-9]+\[FIXME-ui.cc\(\$[0-9a-f]+\)\] = \$/ { sub(/.*\)\] = \$/, ""); print $1 }' "$p/adc.log"))
  local status=ok cells=() min= max= most want
  want=$(awk -v u="$wait_us" -v f="$hz" 'BEGIN { printf "%.1f", u * f / 4e6 }')
  most=$(awk -v w="$want" 'BEGIN { printf "%.1f", 1.1 * w + 30 }')
  # the write that sets GO (bit 2) and the one before it
  local gos
  gos=$(echo "$writes" | awk '
    function hex(s,   i, v) { s = tolower(s); sub(/^0x/, "", s); v = 0
      for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
    { v = hex($2) } v % 8 >= 4 && prev != "" { print prev_c, prev, $1, $2 } { prev = $2; prev_c = $1 }')
  k=0
  while read -r sel_c sel_v go_c go_v; do
    [ -n "$go_c" ] || continue
    local sig=${signals[$k]:-none} chs took reading hi lo
    chs=$(( ($(printf %d "$go_v") >> 3) & 7 ))
    took=$((go_c - sel_c))
    lo=$((16#${bytes[$((1 + n + 2 * k))]:-0})); hi=$((16#${bytes[$((2 + n + 2 * k))]:-0}))
    reading=$(( (hi << 8) | lo ))
    local level_want=${sig#*:} full=1023 bad=0
    [ $eight -eq 1 ] && full=255
    [ "$chs" = "${sig%%:*}" ] || bad=1
    [ $(( ($(printf %d "$sel_v") >> 3) & 7 )) -eq "$chs" ] || bad=1
    awk -v t="$took" -v w="$want" -v m="$most" 'BEGIN { exit !(t >= w && t <= m) }' || bad=1
    if [ "$level_want" = 1 ]; then [ "$reading" -ge $((full - 8)) ] && [ "$reading" -le "$full" ] || bad=1
    else [ "$reading" -le 8 ] || bad=1; fi
    [ $bad -eq 0 ] || status=FAIL
    cells+=("CH${sig%%:*}:$chs@$took=$reading$([ $bad -eq 0 ] || echo '!')")
    { [ -z "$min" ] || [ "$took" -lt "$min" ]; } && min=$took
    { [ -z "$max" ] || [ "$took" -gt "$max" ]; } && max=$took
    k=$((k + 1))
  done <<<"$gos"
  [ "$k" -eq "$n" ] || { status=FAIL; cells+=("$k conversions, wanted $n"); }
  echo "$micro $mhz $status $wait_us $want ${min:--} ${max:--} ${cells[*]}"
  [ -n "${KEEP:-}" ] || rm -rf "$out"
}

check_converter() {
  echo "== the converter (every device gpsim models with one, 4 and 20 MHz)"
  local started=$SECONDS d hz
  matrix_projects
  misc_wizard
  export -f adc_run gpsim_model misc_generate build_check_program misc_clock misc_address misc_adc_signals
  export sdcc work here wizard
  for d in "$work"/matrix/*/; do
    d=${d%/}
    [ -n "$(gpsim_model "$(basename "$d")")" ] && [ -d "$d/adc" ] || continue
    [ "${DEVICES:-1}" = 1 ] || [[ $(basename "$d") =~ ^(${DEVICES})$ ]] || continue
    for hz in 4000000 20000000; do echo "$d $hz"; done
  done | xargs -r -P "$jobs" -L 1 bash -c 'adc_run "$0" "$1"' | sort -k1,1 -k2n >"$work/adc.log"
  echo "  each signal: CHn (its channel):CHS bits at GO@cycles from the selection to GO=reading (its pin high or low in turn; ! wrong)"
  printf '  %-8s %4s %-5s %8s %8s %5s %5s  %s\n' device MHz "" "wait us" "cycles" min max "signals in order"
  awk '{ printf "  %-8s %4s %-5s %8s %8s %5s %5s ", $1, $2, $3, $4, $5, $6, $7; for (i = 8; i <= NF; i++) printf " %s", $i; print "" }' "$work/adc.log"
  local failed runs
  failed=$(grep -c " FAIL " "$work/adc.log" || true); runs=$(grep -c " ok " "$work/adc.log" || true)
  echo "  $runs runs select, wait and read as they should, $failed failed ($((SECONDS - started)) s)"
  if [ "$failed" -eq 0 ] && [ "$runs" -gt 0 ]; then ok "the converter"; passes=$((passes + 1))
  else fail "the converter: $failed runs"; failures=$((failures + 1)); fi
}
