"""A certificate that no trust store knows."""

import subprocess


def make_certificate(folder):
    """Writes "cloud.pem" for 127.0.0.1 and its "cloud.key"; returns the path of the first."""
    folder.mkdir(parents=True, exist_ok=True)
    certificate = folder / "cloud.pem"
    command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2".split()
    command += ["-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"]
    command += ["-out", certificate, "-keyout", certificate.with_suffix(".key")]
    subprocess.run(command, check=True, capture_output=True)
    return certificate
