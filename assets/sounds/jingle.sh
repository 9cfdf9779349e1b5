# lets_play.mp3: a bright rising arpeggio landing on a C major chord.
render() {
    STEP=4410  # 0.1 s steps
    voice "$WORK/pluck.wav" pluck 3000 C5:1 E5:1 G5:1 C6:3 -:1 G5+C6+E6:7
    voice "$WORK/soft.wav" triangle 2500 C5:1 E5:1 G5:1 C6:3 -:1 G5+C6+E6:7
    sx -r "$RATE" -c 1 -n "$WORK/sparkle.wav" synth 0.6 sine C7 fade q 0.01 0.6 0.55 pad 0.7
    sx -m -v 0.6 "$WORK/pluck.wav" -v 0.35 "$WORK/soft.wav" -v 0.12 "$WORK/sparkle.wav" \
        "$1" reverb 30 50 40 gain -n -1 fade q 0 1.45 0.2
}
