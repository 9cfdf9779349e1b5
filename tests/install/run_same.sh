# Sourced by the install tests. run_same NAME GELARION: runs the script $script (with a shot
# in place of its quit) with GELARION from another folder, and fails unless its output and shot
# are byte for byte the build tree's ($work/build.out, $work/build.png, made by run_build).
run_headless() {
    local gelarion=$1 name=$2
    mkdir -p "$work/$name.cwd"
    { grep -v '^quit' "$script"; echo "shot $work/$name.png"; } >"$work/$name.script"
    (cd "$work/$name.cwd" && "$gelarion" --headless --seed 11 --script "$work/$name.script") \
        >"$work/$name.out" 2>"$work/$name.err" || fail "$name: exit status $?: $(cat "$work/$name.err")"
}
run_build() { run_headless "$build_game" build; }
run_same() {
    local name=$1 gelarion=$2
    run_headless "$gelarion" "$name"
    # The shot names its own file: compare the trace without that line's name.
    cmp -s <(sed "s|$work/$name.png|SHOT|" "$work/$name.out") <(sed "s|$work/build.png|SHOT|" "$work/build.out") \
        || { diff <(sed "s|$work/$name.png|SHOT|" "$work/$name.out") <(sed "s|$work/build.png|SHOT|" "$work/build.out") | head -n 20 >&2
             fail "$name: the trace differs from the build tree's"; }
    cmp -s "$work/$name.png" "$work/build.png" || fail "$name: the shot differs from the build tree's"
    [ "$("$gelarion" --version)" = "$("$build_game" --version)" ] || fail "$name: another --version"
}
fail() { echo "$*" >&2; exit 1; }
