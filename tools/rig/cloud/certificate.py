"""A certificate that no trust store knows."""

import subprocess


def make_certificate(folder, name="IP:127.0.0.1"):
    """Writes "cloud.pem" for that name, as its own authority, and its "cloud.key"; returns the path of the first."""
    folder.mkdir(parents=True, exist_ok=True)
    certificate = folder / "cloud.pem"
    command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2".split()
    command += ["-subj", "/CN=Rig cloud", "-addext", f"subjectAltName={name}"]
    command += ["-out", certificate, "-keyout", certificate.with_suffix(".key")]
    subprocess.run(command, check=True, capture_output=True)
    return certificate
