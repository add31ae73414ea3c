#!/usr/bin/env bash
# nginx_config.sh SITE_CONF: the example site configuration passes `nginx -t` inside a minimal
# main configuration, as Debian's nginx.conf would include it.
set -euo pipefail
site=$1
nginx=$(command -v nginx || true)
[[ -z $nginx && -x /usr/sbin/nginx ]] && nginx=/usr/sbin/nginx
if [[ -z $nginx ]]; then
  echo "nginx is not installed (scripts/setup.sh installs it); skipping"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mime=/etc/nginx/mime.types
[[ -f $mime ]] || { echo "types { text/html html; }" >"$dir/mime.types"; mime=$dir/mime.types; }
mkdir -p "$dir/logs"
# Log paths of the site are Debian's; point them at the temporary folder so the check needs no root.
sed "s|/var/log/nginx/|$dir/logs/|g" "$site" >"$dir/site.conf"
cat >"$dir/nginx.conf" <<CONF
pid $dir/nginx.pid;
error_log $dir/logs/error.log;
events {}
http {
    include $mime;
    default_type application/octet-stream;
    client_body_temp_path $dir/body;
    proxy_temp_path $dir/proxy;
    fastcgi_temp_path $dir/fastcgi;
    uwsgi_temp_path $dir/uwsgi;
    scgi_temp_path $dir/scgi;
    include $dir/site.conf;
}
CONF
"$nginx" -t -q -p "$dir" -e "$dir/logs/error.log" -c "$dir/nginx.conf"
echo "nginx -t: ok"
