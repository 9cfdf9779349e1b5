# buttonclick12.mp3: a short soft click, a falling blip over a tick of noise.
render() {
    sx -r "$RATE" -c 1 -n "$WORK/blip.wav" synth 0.05 sine 1700-650 fade q 0.001 0.05 0.045
    sx -r "$RATE" -c 1 -n "$WORK/tick.wav" synth 0.012 whitenoise highpass 2500 \
        fade q 0.0005 0.012 0.011
    sx -m -v 0.8 "$WORK/blip.wav" -v 0.35 "$WORK/tick.wav" "$1" gain -n -3
}
