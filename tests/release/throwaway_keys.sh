#!/bin/bash
# Keys to test signed releases with, valid for two days and trusted by nothing
# but the test: in FOLDER
#   ca.pem          a CA of the test's own
#   signer.p12      a code-signing certificate of that CA, its key and the chain
#   web-server.p12  a certificate of the same CA for web servers only, and its key
#   expired.p12     a code-signing certificate that expired a day ago, and its key
#   password.txt    the password of the .p12 files
#   tsa.pem, tsa.key  a time-stamping certificate of that CA, and its key
# and in GNUPGHOME an OpenPGP signing key without a passphrase, whose
# fingerprint is printed.
# Usage: GNUPGHOME=FOLDER throwaway_keys.sh FOLDER
set -euo pipefail
keys=${1:?usage: GNUPGHOME=FOLDER throwaway_keys.sh FOLDER}
: "${GNUPGHOME:?must name a folder for the throwaway OpenPGP key}"
mkdir -p "$keys"
cd "$keys"
umask 077

openssl req -x509 -newkey rsa:3072 -noenc -keyout ca.key -out ca.pem -days 2 \
  -subj "/CN=c3widescreen test CA" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
openssl req -new -newkey rsa:3072 -noenc -keyout signer.key -out signer.csr \
  -subj "/CN=c3widescreen test signer" 2>/dev/null
openssl rand -hex 16 > password.txt
for certificate in "signer codeSigning 2" "web-server serverAuth 2" "expired codeSigning -1"; do
  read -r name usage days <<< "$certificate"
  printf '%s\n' basicConstraints=critical,CA:FALSE keyUsage=critical,digitalSignature \
    "extendedKeyUsage=$usage" subjectKeyIdentifier=hash authorityKeyIdentifier=keyid > "$name.ext"
  openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days "$days" \
    -extfile "$name.ext" -out "$name.pem" 2>/dev/null
  openssl pkcs12 -export -inkey signer.key -in "$name.pem" -certfile ca.pem -out "$name.p12" \
    -passout file:password.txt
done
openssl req -new -newkey rsa:3072 -noenc -keyout tsa.key -out tsa.csr \
  -subj "/CN=c3widescreen test time stamps" 2>/dev/null
printf '%s\n' basicConstraints=critical,CA:FALSE keyUsage=critical,digitalSignature \
  extendedKeyUsage=critical,timeStamping > tsa.ext
openssl x509 -req -in tsa.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile tsa.ext -out tsa.pem 2>/dev/null

mkdir -p "$GNUPGHOME"
chmod 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'c3widescreen release test key (throwaway)' \
  ed25519 sign 2d 2>/dev/null
gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '/^fpr:/ { print $10; exit }'
