"""A stand-in club for the real station: its cameras, buttons and cloud. Shared by the tests, demo and benchmark."""
