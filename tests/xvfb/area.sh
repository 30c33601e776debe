# Shared by the real-display tests (sourced): where a full screen scaled with
# its shape kept puts the game's 800x600 picture on a display.
# game_area WIDTH HEIGHT prints the crop geometry WxH+X+Y of the largest
# 800x600 (4:3) area that fits, in whole pixels, centred.
game_area() {
    if [ $(($1 * 3)) -le $(($2 * 4)) ]; then
        set -- "$1" "$2" "$1" $(($1 * 3 / 4))
    else
        set -- "$1" "$2" $(($2 * 4 / 3)) "$2"
    fi
    echo "$3x$4+$((($1 - $3) / 2))+$((($2 - $4) / 2))"
}
