"""What the station costs above the ffmpeg processes that it runs. Each figure is a ratio taken within one run."""
