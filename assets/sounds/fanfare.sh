# youhavepassedalllevels1.mp3: a brassy victory fanfare ending on a big C major chord.
render() {
    STEP=3528  # 0.08 s steps
    voice "$WORK/lead.wav" sawtooth 900 G4:2 G4:2 G4:2 C5:6 -:1 A4:2 B4:2 C5:2 E5:4 D5:2 E5:16
    voice "$WORK/chord.wav" sawtooth 6000 -:25 C4+G4+E5:16
    voice "$WORK/bass.wav" triangle 2000 C3:12 -:1 F3:6 G3:6 C3:16
    sx -r "$RATE" -c 1 -n "$WORK/cymbal.wav" synth 1.3 pinknoise highpass 4000 \
        fade q 0.01 1.3 1.25 pad 2.0
    sx -m -v 0.45 "$WORK/lead.wav" -v 0.3 "$WORK/chord.wav" -v 0.45 "$WORK/bass.wav" \
        -v 0.12 "$WORK/cymbal.wav" "$WORK/mix.wav" lowpass 3500
    sx "$WORK/mix.wav" "$1" reverb 40 50 60 gain -n -1 fade q 0 3.4 0.6
}
