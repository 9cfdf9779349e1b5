# BG_Plumwick_2015_Cup.mp3: the background tune. 16 bars of 4/4 at 120 bpm (32 s, a whole
# number of bars and of 1152-sample MP3 frames), C - Am - F - G with a bridge, a melody over
# off-beat chords, a soft pad, bass and light drums. It ends on G and starts on C, and the
# reverb tail of the end is folded onto the start, so it loops without a gap or a click.
render() {
    STEP=11025  # an eighth note
    local bars=16 total=$(( 16 * 8 * 11025 ))
    local chords=(C Am F G  C Am F G  F G Em Am  F G C G)
    local -A triad=([C]=C4+E4+G4 [Am]=A3+C4+E4 [F]=A3+C4+F4 [G]=B3+D4+G4 [Em]=B3+E4+G4)
    local -A roots=([C]="C2 G2 C3" [Am]="A1 E2 A2" [F]="F1 C2 F2" [G]="G1 D2 G2"
                    [Em]="E2 B2 E3")
    local melody=(
        E5:2 G5:2 A5:1 G5:1 E5:2   C5:2 E5:2 D5:1 C5:1 A4:2
        F4:1 A4:1 C5:2 D5:2 C5:1 A4:1   G4:2 B4:2 D5:3 -:1
        E5:2 G5:2 C6:2 B5:1 A5:1   G5:2 E5:2 C5:3 -:1
        A5:1 G5:1 F5:1 E5:1 D5:2 C5:2   D5:4 G4:2 -:2
        A4:1 C5:1 F5:2 E5:1 D5:1 C5:2   B4:1 D5:1 G5:2 F5:1 E5:1 D5:2
        E5:2 G5:2 B5:3 -:1   A5:2 G5:1 E5:1 C5:3 -:1
        F5:2 A5:2 G5:1 F5:1 E5:2   D5:2 G5:2 F5:1 E5:1 D5:2
        E5:1 D5:1 C5:2 G4:2 C5:2   D5:2 B4:2 G4:2 -:2
    )
    local stabs=() pad=() bass=() c r
    for c in "${chords[@]}"; do
        stabs+=(-:1 "${triad[$c]}:1" -:1 "${triad[$c]}:1" -:1 "${triad[$c]}:1" -:1 "${triad[$c]}:1")
        pad+=("${triad[$c]}:8")
        read -r -a r <<<"${roots[$c]}"
        bass+=("${r[0]}:3" "${r[1]}:1" "${r[2]}:2" "${r[1]}:2")
    done
    voice "$WORK/melody.wav" triangle 4000 "${melody[@]}"
    voice "$WORK/bell.wav" pluck 6000 "${melody[@]}"
    voice "$WORK/stabs.wav" pluck 5000 "${stabs[@]}"
    voice "$WORK/pad.wav" sine 20000 "${pad[@]}"
    voice "$WORK/bass.wav" pluck 9000 "${bass[@]}"
    local kick="x...x..." snare="..x...x." hat="xxxxxxxx"
    local k="" s="" h=""
    for ((i = 0; i < bars; i++)); do k+=$kick; s+=$snare; h+=$hat; done
    hits "$WORK/kick.wav" "$k" sine 150-45 fade q 10s 4410s 4000s
    hits "$WORK/snare.wav" "$s" whitenoise lowpass 6000 highpass 1200 fade q 10s 4410s 4300s
    hits "$WORK/hat.wav" "$h" whitenoise highpass 7500 fade q 5s 1500s 1400s
    local f
    for f in melody bell stabs pad bass kick snare hat; do length_is "$WORK/$f.wav" "$total"; done
    sx -m -v 0.42 "$WORK/melody.wav" -v 0.3 "$WORK/bell.wav" -v 0.5 "$WORK/stabs.wav" \
        -v 0.22 "$WORK/pad.wav" -v 0.75 "$WORK/bass.wav" -v 0.55 "$WORK/kick.wav" \
        -v 0.16 "$WORK/snare.wav" -v 0.06 "$WORK/hat.wav" "$WORK/dry.wav"
    # reverb with 2 s of tail, then fold the tail back onto the start of the loop
    sx "$WORK/dry.wav" "$WORK/wet.wav" pad 0 2 reverb 22 50 55
    sx "$WORK/wet.wav" "$WORK/body.wav" trim 0 "${total}s"
    sx "$WORK/wet.wav" "$WORK/tail.wav" trim "${total}s"
    sx -m -v 1 "$WORK/body.wav" -v 1 "$WORK/tail.wav" "$WORK/loop.wav"
    sx "$WORK/loop.wav" "$1" trim 0 "${total}s" gain -n -1
    length_is "$1" "$total"
}
