"""The station's encrypted "config.json", implemented apart from the station so that each checks the other."""

import hashlib
import json
import os

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.padding import PKCS7


def _cipher(key, iv):
    salt = iv.decode("utf-8", "replace").encode()
    return Cipher(algorithms.AES(hashlib.pbkdf2_hmac("sha512", key.encode(), salt, 10_000, 32)), modes.CBC(iv))


def _through(stage, data):
    return stage.update(data) + stage.finalize()


def encrypt(values, key, iv=None):
    iv = iv or os.urandom(16)
    padded = _through(PKCS7(128).padder(), json.dumps(values).encode())
    return iv + b":" + _through(_cipher(key, iv).encryptor(), padded)


def decrypt_text(data, key):
    assert data[16:17] == b":", "not an encrypted store"
    return _through(PKCS7(128).unpadder(), _through(_cipher(key, data[:16]).decryptor(), data[17:])).decode()


def decrypt(data, key):
    return json.loads(decrypt_text(data, key))
