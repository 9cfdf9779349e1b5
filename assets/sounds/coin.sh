# Earn Coin.mp3: the classic two-note coin chime, B5 then a ringing E6, with a soft sparkle.
render() {
    sx -r "$RATE" -c 1 -n "$WORK/chime.wav" synth 0.08 square B5 vol 0.5 : \
        synth 0.52 square E6 fade q 0.002 0.52 0.48 vol 0.5
    sx "$WORK/chime.wav" "$WORK/soft.wav" lowpass 5000
    sx -r "$RATE" -c 1 -n "$WORK/ring.wav" synth 0.08 sine B6 vol 0 : \
        synth 0.52 sine E7 fade q 0.002 0.52 0.5
    sx -m -v 0.8 "$WORK/soft.wav" -v 0.2 "$WORK/ring.wav" "$1" gain -n -2
}
