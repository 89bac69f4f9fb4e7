# The serial port under load, sourced by tools/firmware-check.sh (which
# sets work, here, sdcc, jobs, wizard and the helpers gpsim_model and
# matrix_projects).
#
# On every device with a USART that gpsim models, the compile matrix's
# receive-interrupt project is written again by the wizard with Timer 0
# added (an interrupt every 500 instruction cycles, a task every second),
# for each of the receive buffer's kinds (linear, circular) with and
# without "Handle TX Interrupts". tests/firmware/sdcc/serial_check.c sends
# the digits 0 to 9 again and again through the project's putch() and runs
# the tasks in between, while gpsim drives bytes into RX at the baud rate:
#   - a window with nothing received, then the same window with a burst of
#     ten bytes back to back: Timer 0 must reload as often in both (as often
#     as its period gives), and neither its interrupts nor the handler's
#     adding of its task may come later than in the quiet window plus
#     serial_delay_bound cycles;
#   - then single bytes, each at another moment of the frame main sends, a
#     carriage return among them, and one after the command it ends.
# The TX pin, decoded at the baud rate, must carry every digit in turn
# (none lost or replaced by an echo) and, between them, every echo the
# project's buffer kind sends (the byte received, or its index in the
# circular buffer), in order; the receive buffer in gpsim's RAM must hold
# what arrived, in order, after the burst and at the end.

# how many cycles later than in the quiet window a Timer 0 interrupt or
# task may come while bytes arrive: what the handler's pass over a received
# byte and its echo may add (SDCC's code takes about 150), a fifth of a
# frame at 9600 bit/s and 4 MHz, where a handler that waited for TXREG
# would add up to a whole frame (1040)
serial_delay_bound=200
serial_timer_cycles=500
serial_rx_burst="41 42 43 44 45 46 47 48 49 4a"
serial_rx_single="4b 4c 4d 4e 4f 0d 50"

# serial_model KIND SIZE BYTES...: what the project's receive interrupt
# makes of the bytes (received by a main() that runs the command task at
# once): "echo HEX..." and "buffer INDEX HEX..." (the buffer after them).
serial_model() {
  local kind=$1 size=$2
  shift 2
  echo "$@" | awk -v kind="$kind" -v n="$size" '
    function hex(t,  n, i) { t = tolower(t); n = 0; for (i = 1; i <= length(t); i++) n = n * 16 + index("0123456789abcdef", substr(t, i, 1)) - 1; return n }
    { for (i = 0; i < n; i++) b[i] = 0; x = 0
      for (i = 1; i <= NF; i++) {
        c = hex($i); b[x] = c
        if (kind == "circular") { e = e sprintf(" %02x", x); if (++x >= n) x = 0 }
        else { e = e sprintf(" %02x", c); cr = (c == 13); if (x < n - 1) x++; if (cr) x = 0 }
      }
      printf "echo%s\nbuffer %d", e, x; for (i = 0; i < n; i++) printf " %02x", b[i]; print "" }'
}

# serial_stimulus BIT START HEX...: the edges of the bytes on RX, one frame
# (a start bit, 8 data bits LSB first, a stop bit) every 10 BIT cycles from
# START, for gpsim's asynchronous stimulus ("cycle, level," pairs).
serial_stimulus() {
  local bit=$1 at=$2
  shift 2
  echo "$@" | awk -v b="$bit" -v at="$at" '
    function hex(t,  n, i) { t = tolower(t); n = 0; for (i = 1; i <= length(t); i++) n = n * 16 + index("0123456789abcdef", substr(t, i, 1)) - 1; return n }
    { for (i = 1; i <= NF; i++) {
        c = hex($i); s = at + (i - 1) * 10 * b; level = 1
        printf "%d, 0,\n", s; level = 0
        for (j = 0; j < 8; j++) { v = int(c / 2 ^ j) % 2; if (v != level) { printf "%d, %d,\n", s + (1 + j) * b, v; level = v } }
        if (level != 1) printf "%d, 1,\n", s + 9 * b
      } }'
}

# serial_decode RECORD BIT: the bytes of a FileRecorder record of TX, in
# hexadecimal (! after a byte without its stop bit)
serial_decode() {
  awk '$2 == "1" || $2 == "0" { if ($2 != last) { print $1, $2; last = $2 } }' "$1" 2>/dev/null | awk -v b="$2" '
    BEGIN { n = 0 }
    { t[n] = $1 + 0; v[n] = $2 + 0; n++ }
    function level(at) { while (k + 1 < n && t[k + 1] <= at) k++; return (t[k] <= at) ? v[k] : 1 }
    END {
      for (i = 1; i < n; i++) {
        if (v[i] != 0 || v[i - 1] != 1 || t[i] < next_free || t[i] + 10 * b > t[n - 1]) continue
        s = t[i]; byte = 0; k = i
        for (j = 0; j < 8; j++) if (level(s + (j + 1.5) * b) == 1) byte += 2 ^ j
        printf "%s%02x%s", (c++ ? " " : ""), byte, level(s + 9.5 * b) == 1 ? "" : "!"
        next_free = s + 9.5 * b
      }
      print ""
    }'
}

# serial_run DEVICE-FOLDER KIND PIE1: one line "DEVICE KIND STATUS figures"
# (see check_serial for the columns).
serial_run() {
  local dev=$1 kind=$2 pie1=$3 micro model out
  micro=$(basename "$dev"); model=$(gpsim_model "$micro")
  out=$(mktemp -d "$work/serial.XXXXXX")
  local circular=0
  [[ $kind == circular* ]] && circular=1
  local from=$dev/rs232_rx_interrupt/rs232_rx_interrupt.trelvo osc intcon
  osc=$(sed -n 's/^oscFrequency = //p' "$from" | tr -d '\r')
  intcon=$(( $(sed -n 's/^registers\.INTCON = //p' "$from" | tr -d '\r') | 0x20 ))
  # Timer 0 on the instruction clock at 1:2, reloaded every
  # serial_timer_cycles, a task every second interrupt
  tr -d '\r' <"$from" | sed \
    -e 's/^projectName = .*/projectName = "serial"/' \
    -e "s/^registers.PIE1 = .*/registers.PIE1 = $pie1/" \
    -e "s/^rs232CircularBuffer = .*/rs232CircularBuffer = $circular/" \
    -e "s/^rs232BufferSize = .*/rs232BufferSize = 16/" -e "s/^rs232TxBufferSize = .*/rs232TxBufferSize = 16/" \
    -e "s/^registers.INTCON = .*/registers.INTCON = $(printf 0x%02X "$intcon")/" \
    -e "s/^registers.OPTION = .*/registers.OPTION = 0xD0/" \
    -e "s/^tmr0ClockFrequency = .*/tmr0ClockFrequency = $((osc / 4))/" \
    -e "s/^tmr0Offset = .*/tmr0Offset = $((256 - serial_timer_cycles / 2))/" \
    -e "s/^tmr0CountLimit = .*/tmr0CountLimit = 2/" \
    -e "s/^pageValues.tmr0PeriodMs = .*/pageValues.tmr0PeriodMs = $(awk -v f="$osc" -v c=$serial_timer_cycles 'BEGIN { printf "%.9g", 2 * c * 4000.0 / f }')/" \
    >"$out/serial.trelvo"
  if ! (cd "$out" && "$wizard" generate --settings serial.trelvo --output "$out/serial.dsp" >generate.log 2>&1); then
    echo "$micro $kind FAIL the wizard refuses: $(head -c 200 "$out/generate.log" | tr '\n' ' ')"; return; fi
  local p=$out/serial why
  if ! why=$(build_check_program "$p" serial serial_check); then echo "$micro $kind ${why%% *} ${why#* }"; return; fi
  local spbrg txsta bit frame
  spbrg=$(( $(sed -n 's/^registers\.SPBRG = //p' "$out/serial.trelvo") ))
  txsta=$(( $(sed -n 's/^registers\.TXSTA = //p' "$out/serial.trelvo") ))
  if [ $((txsta & 4)) -ne 0 ]; then bit=$((4 * (spbrg + 1))); else bit=$((16 * (spbrg + 1))); fi
  frame=$((10 * bit))
  local tx=portc6 rx=portc7 tris=0x87 clear=0xBF
  case $micro in 16F62*) tx=portb2; rx=portb1; tris=0x86; clear=0xFB ;; esac
  # the schedule: a quiet window, the burst's window of the same length,
  # the first look at the buffer, the single bytes three and a quarter
  # frames apart (each comes at another moment of the frames main sends),
  # the end
  local quiet=200000 window=$((12 * frame)) gap=$((13 * frame / 4 + 7)) burst look single end
  burst=$((quiet + 14 * frame)); look=$((burst + 12 * frame)); single=$((burst + 14 * frame))
  end=$((single + 24 * frame))
  local rs232 size=16
  rs232=$(awk '$1 == "_rs232" && $3 == "data" { print $2; exit }' "$p/serial_check.map")
  {
    echo "stimulus asynchronous_stimulus"
    echo "initial_state 1"
    echo "start_cycle 0"
    echo "{"
    serial_stimulus "$bit" "$burst" $serial_rx_burst
    local k=0 byte
    for byte in $serial_rx_single; do serial_stimulus "$bit" $((single + k * gap)) "$byte"; k=$((k + 1)); done
    echo "$((end + 10 * frame)), 1"
    echo "}"
    echo "name rx_in"
    echo "end"
    echo "node n_rx"
    echo "attach n_rx $rx rx_in"
  } >"$p/rx.stc"
  # run 1: Timer 0's reloads (its writes of TMR0) and the moments the
  # handler adds its task (the first instruction of that TASKS_ADD), from the
  # quiet window to the end of the burst's
  local timer_at
  timer_at=$(awk '/TASKS_ADD\( TASK_TIMER0 \)/ { f = 1; next } f && /^[0-9a-f]+ +[0-9a-f]+ / { print "0x" $1; exit }' \
               "$p/serial_check.lst" | sed 's/^0x0*/0x/')
  {
    echo "load $model serial_check.cod"
    echo "frequency $osc"
    cat "$p/rx.stc"
    echo "break c $quiet"
    echo "run"
    echo "break w _TMR0"
    echo "break e $timer_at"
    echo "break c $((burst + window + 2 * serial_timer_cycles))"
    for _ in $(seq $(( (burst + window - quiet) / serial_timer_cycles * 3 / 2 + 40 ))); do echo "run"; echo "cycles"; done
    echo "quit"
  } >"$p/timing.stc"
  (cd "$p" && timeout 300 gpsim -i -c timing.stc >timing.log 2>&1 </dev/null) || true
  # run 2: the TX pin from the first byte to the end, the receive buffer
  # after the burst and at the end
  {
    echo "load $model serial_check.cod"
    echo "frequency $osc"
    echo "module library libgpsim_modules"
    echo "module load FileRecorder tx"
    echo "tx.digital = true"
    echo "tx.file = \"tx.txt\""
    echo "node n_tx"
    echo "attach n_tx $tx tx.pin"
    cat "$p/rx.stc"
    # gpsim's USART drives TX only while its TRIS bit is clear (the data
    # sheets have the set-up set it): cleared at the first byte
    echo "break e _putch"
    echo "break c $((quiet / 2))"
    echo "break c $look"
    echo "break c $end"
    # FileRecorder writes its record in blocks: the digits of a while
    # longer push the end out
    echo "break c $((end + 200 * frame))"
    echo "run"
    echo "reg($tris) = reg($tris) & $clear"
    echo "clear 0"
    echo "run"
    for _ in look end; do
      echo "run"
      echo "cycles"
      for k in $(seq 0 "$size"); do echo "reg($(printf 0x%x $((rs232 + k))))"; done
    done
    echo "run"
    echo "quit"
  } >"$p/bytes.stc"
  (cd "$p" && timeout 300 gpsim -i -c bytes.stc >bytes.log 2>&1 </dev/null) || true

  # the timing: reloads and tasks in each window, the longest gaps
  local figures
  figures=$(awk -v at="$timer_at" '
      /Execution at line_/ { task = (index($0, "(" at ")") > 0); write = 0; next }
      /Hit a Breakpoint/ { hit = 1; next }
      hit && /_TMR0/ { write = 1; task = 0; hit = 0; next }
      /^\*\*gpsim> [0-9]+ = 0x/ { if (task) print "task", $2; else if (write) print "reload", $2; task = write = 0 }' "$p/timing.log" |
    awk -v q="$quiet" -v b="$burst" -v w="$window" '
      { w_ = ($2 >= q && $2 < q + w) ? "quiet" : ($2 >= b && $2 < b + w) ? "burst" : ""; if (w_ == "") next
        k = $1 " " w_; n[k]++; if (k in last && $2 - last[k] > gap[k]) gap[k] = $2 - last[k]; last[k] = $2 }
      END { printf "%d %d %d %d %d %d %d %d", n["reload quiet"], n["reload burst"], gap["reload quiet"], gap["reload burst"],
                   n["task quiet"], n["task burst"], gap["task quiet"], gap["task burst"] }')
  local rq rb gq gb tq tb hq hb want
  read -r rq rb gq gb tq tb hq hb <<<"$figures"
  want=$(awk -v w="$window" -v c="$serial_timer_cycles" 'BEGIN { printf "%.2f", w / c }')
  local status=ok why=()
  # as many reloads as the window holds periods, to the one the window's
  # edges may cut
  for k in "$rq" "$rb"; do
    awk -v k="$k" -v w="$want" 'BEGIN { exit !(k > w - 1 && k < w + 1) }' || { status=FAIL; why+=("reloads $rq/$rb of $want"); break; }
  done
  [ "$gb" -le $((gq + serial_delay_bound)) ] || { status=FAIL; why+=("interrupt gap $gb > $gq+$serial_delay_bound"); }
  [ "$hb" -le $((hq + serial_delay_bound)) ] || { status=FAIL; why+=("task gap $hb > $hq+$serial_delay_bound"); }
  [ "$tq" -gt 1 ] && [ "$tb" -gt 1 ] || { status=FAIL; why+=("Timer 0 tasks $tq/$tb"); }

  # the bytes on TX: the digits in turn, the echoes in order
  local got digits echoes expect_echo expect_look expect_end
  got=$(serial_decode "$p/tx.txt" "$bit")
  local model_kind=linear
  [ $circular -eq 1 ] && model_kind=circular
  expect_echo=$(serial_model "$model_kind" "$size" $serial_rx_burst $serial_rx_single | sed -n 's/^echo //p')
  expect_look=$(serial_model "$model_kind" "$size" $serial_rx_burst | sed -n 's/^buffer //p')
  expect_end=$(serial_model "$model_kind" "$size" $serial_rx_burst $serial_rx_single | sed -n 's/^buffer //p')
  local sent
  sent=$(echo "$got" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^3[0-9]$/) d++; else if ($i ~ /!/) bad++; else e = e (e == "" ? "" : " ") $i
                             print d + 0, bad + 0; print e }')
  digits=$(echo "$sent" | sed -n 1p); echoes=$(echo "$sent" | sed -n 2p)
  local broken
  # a digit that does not follow the one before it: a byte lost or replaced
  broken=$(echo "$got" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^3[0-9]$/) { v = $i - 30; if (seen && v != (p + 1) % 10) n++; p = v; seen = 1 } print n + 0 }')
  local d bad
  read -r d bad <<<"$digits"
  [ "$d" -gt 100 ] || { status=FAIL; why+=("only $d digits on TX"); }
  [ "$broken" -eq 0 ] || { status=FAIL; why+=("$broken digits out of turn"); }
  [ "$bad" -eq 0 ] || { status=FAIL; why+=("$bad frames without a stop bit"); }
  [ "$echoes" = "$expect_echo" ] || { status=FAIL; why+=("echo [$echoes] wanted [$expect_echo]"); }
  # the buffer: the index, then the bytes, as gpsim printed them
  local buffers
  buffers=$(awk 'function hex(t,  n, i) { t = tolower(t); n = 0; for (i = 1; i <= length(t); i++) n = n * 16 + index("0123456789abcdef", substr(t, i, 1)) - 1; return n }
                 /^\*\*gpsim> [0-9]+ = 0x/ { if (n) print line; line = ""; n = 1; next }
                 n && /\] = \$/ { match($0, /\] = \$[0-9A-Fa-f]+/); v = tolower(substr($0, RSTART + 5, RLENGTH - 5))
                                  line = line (line == "" ? "" : " ") (line == "" ? sprintf("%d", hex(v)) : sprintf("%02x", hex(v))) }
                 END { if (n) print line }' "$p/bytes.log")
  local got_look got_end
  got_look=$(echo "$buffers" | sed -n 1p); got_end=$(echo "$buffers" | sed -n 2p)
  [ "$got_look" = "$expect_look" ] || { status=FAIL; why+=("buffer after the burst [$got_look] wanted [$expect_look]"); }
  [ "$got_end" = "$expect_end" ] || { status=FAIL; why+=("buffer at the end [$got_end] wanted [$expect_end]"); }
  echo "$micro $kind $status $bit $want $rq $rb $gq $gb $tq $tb $hq $hb $d $(echo "$echoes" | wc -w) ${why[*]}"
  [ -n "${KEEP:-}" ] || rm -rf "$out"
}

check_serial() {
  echo "== the serial port under load (echo, a received burst, both receive buffers; every device with a USART gpsim models)"
  local started=$SECONDS d kind
  matrix_projects
  wizard=${TRELVO_WIZARD:-$here/build/default/src/app/trelvo-wizard}
  [ -n "${TRELVO_WIZARD:-}" ] || (cd "$here" && cmake --preset default >/dev/null && cmake --build --preset default --target trelvo-wizard >/dev/null)
  export -f serial_run serial_model serial_stimulus serial_decode gpsim_model build_check_program
  export sdcc work here wizard serial_delay_bound serial_timer_cycles serial_rx_burst serial_rx_single
  for d in "$work"/matrix/*/; do
    d=${d%/}
    [ -n "$(gpsim_model "$(basename "$d")")" ] && [ -d "$d/rs232_rx_interrupt" ] || continue
    [ "${DEVICES:-1}" = 1 ] || [[ $(basename "$d") =~ ^(${DEVICES})$ ]] || continue
    for kind in "linear 0x20" "linear+tx 0x30" "circular 0x20" "circular+tx 0x30"; do echo "$d $kind"; done
  done | xargs -r -P "$jobs" -L 1 bash -c 'serial_run "$0" "$1" "$2"' | sort >"$work/serial.log"
  echo "  received: burst $serial_rx_burst, then one byte every three and a quarter frames: $serial_rx_single"
  echo "  Timer 0: an interrupt every $serial_timer_cycles cycles (reloads wanted in each window), a task every second;"
  echo "  gaps in cycles, quiet window / burst window (bound: the quiet one + $serial_delay_bound)"
  printf '  %-8s %-12s %-5s %5s %6s %11s %11s %9s %11s %7s %6s  %s\n' device buffer "" bit wanted reloads "irq gap" tasks "task gap" digits echoes ""
  awk '$4 !~ /^[0-9]+$/ { printf "  %-8s %-12s %-5s ", $1, $2, $3; for (i = 4; i <= NF; i++) printf " %s", $i; print ""; next }
       { printf "  %-8s %-12s %-5s %5s %6s %5s/%-5s %5s/%-5s %4s/%-4s %5s/%-5s %7s %6s ", $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15
         for (i = 16; i <= NF; i++) printf " %s", $i; print "" }' "$work/serial.log"
  local failed runs
  failed=$(grep -c " FAIL " "$work/serial.log" || true); runs=$(grep -c " ok " "$work/serial.log" || true)
  echo "  $runs projects keep every byte and every Timer 0 interrupt, $failed failed ($((SECONDS - started)) s)"
  if [ "$failed" -eq 0 ] && [ "$runs" -gt 0 ]; then ok "the serial port under load"; passes=$((passes + 1))
  else fail "the serial port under load: $failed projects"; failures=$((failures + 1)); fi
}

# A line read through a const char pointer (tests/firmware/sdcc/line_check.c)
# from the compile matrix's receive-interrupt project, whose transmit buffer
# and receive buffer take RAM of both banks. SDCC passes arguments in
# registers it names STK00 and on (its "sharebank"); on a device with RAM
# common to every bank it keeps them there (0x70), where there is none (the
# 16F873/874 and 16C73B/74B) in bank 0 alone (0x20), yet its runtime
# library's pointer read (__gptrget1) takes them without selecting a bank:
# called with bank 1 selected it reads other bytes and returns garbage. On
# those devices a wrong line is SDCC's, said so in the row ("sdcc"), and
# does not fail the check; on the others it does.
serial_line_text="54 72 65 6c 76 6f 20 30 31 32 33 34 35 36 37 38 39 0d 0a"

serial_line_run() {
  local project=$1 micro model out name
  micro=$(basename "$(dirname "$project")"); model=$(gpsim_model "$micro")
  out=$(mktemp -d "$work/line.XXXXXX")
  cp -R "$project"/. "$out"/
  name=$(basename "$(ls "$out"/*.dsp)" .dsp)
  local why
  if ! why=$(build_check_program "$out" "$name" line_check); then echo "$micro ${why%% *} - ${why#* }"; return; fi
  local spbrg txsta bit tx=portc6 tris=0x87 clear=0xBF shared
  spbrg=$(( $(sed -n 's/^registers\.SPBRG = //p' "$out/$name.trelvo" | tr -d '\r') ))
  txsta=$(( $(sed -n 's/^registers\.TXSTA = //p' "$out/$name.trelvo" | tr -d '\r') ))
  if [ $((txsta & 4)) -ne 0 ]; then bit=$((4 * (spbrg + 1))); else bit=$((16 * (spbrg + 1))); fi
  case $micro in 16F62*) tx=portb2; tris=0x86; clear=0xFB ;; esac
  # where SDCC put its argument registers
  shared=$(sed -n 's/^sharebank[[:space:]]*udata_ovr[[:space:]]*\(0x[0-9A-Fa-f]*\).*/\1/p' "$out/build/line_check.asm" | head -n 1)
  {
    echo "load $model line_check.cod"
    echo "module library libgpsim_modules"
    echo "module load FileRecorder tx"
    echo "tx.digital = true"
    echo "tx.file = \"tx.txt\""
    echo "node n_tx"
    echo "attach n_tx $tx tx.pin"
    echo "break e _putch"
    echo "break c 300000"
    echo "run"
    echo "clear 0"
    echo "reg($tris) = reg($tris) & $clear"
    echo "break c $(( 300000 + 200 * 10 * bit ))"
    echo "run"
    echo "run"
    echo "quit"
  } >"$out/line.stc"
  (cd "$out" && timeout 300 gpsim -i -c line.stc >line.log 2>&1 </dev/null) || true
  local got line status=ok
  got=$(serial_decode "$out/tx.txt" "$bit")
  line=$(echo "$got" | cut -d' ' -f1-19)
  if [ "$line" != "$serial_line_text" ]; then
    if [ $(( ${shared:-0x70} )) -lt $((0x70)) ]; then status=sdcc; else status=FAIL; fi
  fi
  echo "$micro $status ${shared:-?} ${line:-nothing}"
  [ -n "${KEEP:-}" ] || rm -rf "$out"
}

check_serial_line() {
  echo "== a line read through a const char pointer (the transmit buffer, every device with a USART gpsim models)"
  local started=$SECONDS d
  matrix_projects
  export -f serial_line_run serial_decode gpsim_model build_check_program
  export sdcc work here serial_line_text
  for d in "$work"/matrix/*/; do
    d=${d%/}
    [ -n "$(gpsim_model "$(basename "$d")")" ] && [ -d "$d/rs232_rx_interrupt" ] || continue
    [ "${DEVICES:-1}" = 1 ] || [[ $(basename "$d") =~ ^(${DEVICES})$ ]] || continue
    echo "$d/rs232_rx_interrupt"
  done | xargs -r -P "$jobs" -n 1 bash -c 'serial_line_run "$0"' | sort >"$work/line.log"
  echo "  sent: $serial_line_text"
  printf '  %-8s %-5s %-9s  %s\n' device "" sharebank "decoded off the TX pin"
  awk '{ printf "  %-8s %-5s %-9s ", $1, $2, $3; for (i = 4; i <= NF; i++) printf " %s", $i; print "" }' "$work/line.log"
  local failed runs known
  failed=$(grep -c " FAIL " "$work/line.log" || true); runs=$(grep -c " ok " "$work/line.log" || true)
  known=$(grep -c " sdcc " "$work/line.log" || true)
  echo "  $runs lines whole, $known garbled by SDCC's library where its argument registers are in bank 0 alone, $failed failed ($((SECONDS - started)) s)"
  if [ "$failed" -eq 0 ] && [ "$runs" -gt 0 ]; then ok "a line through a const char pointer"; passes=$((passes + 1))
  else fail "a line through a const char pointer: $failed projects"; failures=$((failures + 1)); fi
}
