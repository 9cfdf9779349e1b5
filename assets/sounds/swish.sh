# switch.mp3: an airy swish, filtered noise swelling and fading over a rising whistle.
render() {
    sx -r "$RATE" -c 1 -n "$WORK/air.wav" synth 0.42 pinknoise sinc 900-7000 \
        fade h 0.16 0.42 0.26
    sx -r "$RATE" -c 1 -n "$WORK/whistle.wav" synth 0.42 sine 450-1900 fade h 0.16 0.42 0.26
    sx -m -v 0.9 "$WORK/air.wav" -v 0.12 "$WORK/whistle.wav" "$1" phaser 0.8 0.74 3 0.4 0.5 -t \
        gain -n -3
}
