# Sourced by the benchmarks' run.sh: prints their figures as a table, one line per figure, the sizes
# of the input as columns. The caller keeps its figures in the associative array `figure`, keyed
# "<key>,<size>", and its sizes in the array `sizes`; `label_width` (default 34) sets the width of
# the first column.

# A figure for each size, then its growth from each size to the next. Values that are not numbers
# (a stopped or failed run) are shown as they are.
#   row <label> <key> [scale] [format]
row() {
  local label=$1 key=$2 scale=${3:-1} format=${4:-%.3f}
  local line values=() v i
  line=$(printf "%-${label_width:-34}s" "$label")
  for n in "${sizes[@]}"; do
    v=${figure[$key,$n]:-}
    values+=("$v")
    if [[ $v =~ ^[0-9.]+$ ]]; then
      line+=$(awk -v v="$v" -v s="$scale" -v f="$format" 'BEGIN { printf "%10s", sprintf(f, v / s) }')
    else
      line+=$(printf "%10s" "${v:--}")
    fi
  done
  line+="   growth"
  for ((i = 1; i < ${#values[@]}; i++)); do
    if [[ ${values[i - 1]} =~ ^[0-9.]+$ && ${values[i]} =~ ^[0-9.]+$ ]]; then
      line+=$(awk -v a="${values[i - 1]}" -v b="${values[i]}" 'BEGIN { printf " %5.2fx", (a > 0 ? b / a : 0) }')
    else
      line+="     - "
    fi
  done
  echo "$line"
}

# One figure as a multiple of another, for each size.
#   ratio_row <label> <key> <base key> [decimals]
ratio_row() {
  local label=$1 key=$2 base=$3 decimals=${4:-1}
  local line a b
  line=$(printf "%-${label_width:-34}s" "$label")
  for n in "${sizes[@]}"; do
    a=${figure[$key,$n]:-} b=${figure[$base,$n]:-}
    if [[ $a =~ ^[0-9.]+$ && $b =~ ^[0-9.]+$ ]]; then
      line+=$(awk -v a="$a" -v b="$b" -v d="$decimals" 'BEGIN { printf "%9." d "fx", (b > 0 ? a / b : 0) }')
    else
      line+=$(printf "%10s" -)
    fi
  done
  echo "$line"
}
