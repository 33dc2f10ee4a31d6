# Sourced by the scripts that need an X server of their own.
#   start_xvfb WIDTHxHEIGHT WORK_DIR
# Starts Xvfb on a display it picks itself (xvfb-run -a can hand two scripts
# started at once the same one), waits until it takes connections, and sets
# DISPLAY and XVFB_PID. Without -noreset the server would start afresh
# whenever its last client leaves, refusing whoever connects at that moment.
start_xvfb() {
    local size=$1 work=$2
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; return 1; }
    export DISPLAY=:$(cat "$work/display")
}
