# Helpers for the sound recipes: one sox call renders a whole voice as a chain of notes.
# Notes are "NAME:LENGTH" with sox note names (C4, F#5) joined by '+' for chords, '-' for a
# rest; LENGTH counts steps of STEP samples (a recipe sets STEP; 11025 = an eighth at 120 bpm).

RATE=44100
STEP=11025

sx() { sox -V1 "$@"; }

# voice OUT WAVE RELEASE_SAMPLES NOTES...: every note fades in over 2 ms and out over RELEASE.
voice() {
    local out=$1 wave=$2 release=$3
    shift 3
    local channels=1 args=() tok name len tones n
    for tok in "$@"; do
        n=$(( $(tr -cd '+' <<<"${tok%%:*}" | wc -c) + 1 ))
        ((n > channels)) && channels=$n
    done
    for tok in "$@"; do
        name=${tok%%:*}
        len=$(( ${tok##*:} * STEP ))
        args+=(synth "${len}s")
        if [[ $name == - ]]; then
            for ((i = 0; i < channels; i++)); do args+=(sine 100); done
            args+=(vol 0)
        else
            # a chord has one tone per channel; fewer tones repeat the last one
            read -r -a tones <<<"${name//+/ }"
            for ((i = 0; i < channels; i++)); do
                args+=("$wave" "${tones[i < ${#tones[@]} ? i : ${#tones[@]} - 1]}")
            done
            local rel=$(( release < len ? release : len - 100 ))
            args+=(fade q 90s "${len}s" "${rel}s")
        fi
        args+=(:)
    done
    unset 'args[${#args[@]}-1]'
    sx -r "$RATE" -c "$channels" -n "$WORK/voice.tmp.wav" "${args[@]}"
    if ((channels > 1)); then
        sx "$WORK/voice.tmp.wav" -c 1 "$out" remix -
    else
        mv "$WORK/voice.tmp.wav" "$out"
    fi
}

# hits OUT PATTERN SOUND...: a drum line, one pattern character per step; 'x' plays the sound
# (sox synth arguments; the hit lasts at most 2/5 of a step) and '.' is silence.
hits() {
    local out=$1 pattern=$2
    shift 2
    local hit=("$@") args=() c hitLen
    hitLen=$(( STEP * 2 / 5 ))
    for ((i = 0; i < ${#pattern}; i++)); do
        c=${pattern:i:1}
        if [[ $c == x ]]; then
            args+=(synth "${hitLen}s" "${hit[@]}" pad 0 "${STEP}s" trim 0 "${STEP}s" :)
        else
            args+=(synth "${STEP}s" sine 100 vol 0 :)
        fi
    done
    unset 'args[${#args[@]}-1]'
    sx -r "$RATE" -c 1 -n "$out" "${args[@]}"
}

# length_is FILE SAMPLES: fails unless FILE has exactly that many samples.
length_is() {
    local n
    n=$(soxi -s "$1")
    if [[ $n != "$2" ]]; then
        echo "$1 has $n samples, expected $2" >&2
        return 1
    fi
}
