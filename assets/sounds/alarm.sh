# SelectTool.mp3: a ticking alarm for the last seconds, a tick and two quick beeps, short
# enough to sound once a second.
render() {
    sx -r "$RATE" -c 1 -n "$WORK/alarm.wav" \
        synth 0.015 whitenoise highpass 2000 fade q 0.0005 0.015 0.012 : \
        synth 0.1 sine 100 vol 0 : \
        synth 0.09 square 1760 fade q 0.003 0.09 0.02 vol 0.4 : \
        synth 0.05 sine 100 vol 0 : \
        synth 0.09 square 1760 fade q 0.003 0.09 0.02 vol 0.4 : \
        synth 0.22 sine 100 vol 0
    sx "$WORK/alarm.wav" "$1" lowpass 4500 gain -n -3
}
