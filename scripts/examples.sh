#!/usr/bin/env bash
# Runs the kuv front end on the bundled examples.
set -uo pipefail
kuv=${1:-build/cli/kuv}
top=$(cd "$(dirname "$0")/.." && pwd)
echo "== English device"
LC_ALL= LANGUAGE= LANG=en_US.UTF-8 "$kuv" localize "设置" "重新签名" "证书"
echo "== Simplified Chinese device"
LC_ALL= LANGUAGE= LANG=zh_CN.UTF-8 "$kuv" localize "取消全选" "UPLOAD"
echo "== Traditional Chinese device"
LC_ALL= LANG=zh_TW.UTF-8 LANGUAGE=zh_TW "$kuv" localize "取消全选" "后缀"
for example in "$top"/examples/*.sh; do
  [ -e "$example" ] && "$example" "$kuv"
done
exit 0
