#!/bin/bash
# Writes the update cases tests/data/update-*/ again from the project of
# tests/data/wizard-16f877-timers as the wizard writes it now: the user's
# edits (yours/), the new settings, then list.txt and after/ from a run of
# generate --update. Run it after a deliberate change to the templates and
# review the difference before committing it.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
D=$ROOT/tests/data
W=${TRELVO_WIZARD:-$ROOT/build/default/src/app/trelvo-wizard}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd $D
python3 - <<'EOF'
import os
src='wizard-16f877-timers/expected/timers.c'
t=open(src,'rb').read().decode('latin-1')
u=t.replace('UINT16 ui16_Timer2Counter;\r\n\r\n','UINT16 ui16_Timer2Counter;\r\n/* Added by hand: Timer 0 tasks run since the last second. */\r\nUINT16 ui16_Ticks;\r\n/* Added by hand: seconds since start. */\r\nUINT16 ui16_Seconds;\r\n\r\n',1)
u=u.replace('void on_timer0( void )\r\n{\r\n\t/* TODO: add the periodic work of Timer 0. */\r\n}','void on_timer0( void )\r\n{\r\n\tif( ++ui16_Ticks >= 100 )\r\n\t{\r\n\t\tui16_Ticks = 0;\r\n\t\tui16_Seconds++;\r\n\t}\r\n}',1)
u=u.replace('\tCLRWDT();\r\n}','\tif( ui16_Seconds > 3600 )\r\n\t\tui16_Seconds = 0;\r\n\tCLRWDT();\r\n}',1)
assert u.count('ui16_Seconds')==4, u.count('ui16_Seconds')
open('update-timer0-user-code/yours/timers.c','wb').write(u.encode('latin-1'))
c=t.replace('\tTIMER0_SET(6);\r\n','\tTIMER0_SET(6);  /* tuned by hand */\r\n',1)
assert c!=t
open('update-same-line/yours/timers.c','wb').write(c.encode('latin-1'))
s=open('wizard-16f877-timers/expected/timers.trelvo').read()
for a,b in [('pageValues.tmr0PeriodMs = 10\n','pageValues.tmr0PeriodMs = 2.2\n'),('tmr0CountLimit = 10\n','tmr0CountLimit = 3\n'),('tmr0Offset = 6\n','tmr0Offset = 73\n')]:
    assert s.count(a)==1, a
    s=s.replace(a,b)
for c in ['update-timer0-user-code','update-same-line','update-user-deleted']:
    open(c+'/settings.trelvo','w').write(s)
EOF
export SOURCE_DATE_EPOCH=1797940800
for c in update-timer0-user-code update-same-line update-user-deleted; do
  rm -rf $WORK/$c && mkdir -p $WORK/$c && cd $WORK/$c
  $W generate --settings $D/wizard-16f877-timers/expected/timers.trelvo --output timers.dsp >/dev/null 2>&1
  diff -r -x .trelvo timers $D/wizard-16f877-timers/expected
  [ -d $D/$c/yours ] && cp $D/$c/yours/* timers/
  [ -f $D/$c/deleted.txt ] && (cd timers && xargs rm < $D/$c/deleted.txt)
  set +e
  $W generate --update --settings $D/$c/settings.trelvo --output timers.dsp > $D/$c/list.txt 2>err.txt; echo "$c exit $?"; cat err.txt
  set -e
  [ -d $D/$c/after ] && for f in $D/$c/after/*; do cp timers/$(basename $f) $f; done
  cd $D
done
