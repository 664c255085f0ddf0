"""The substitute Vostrelane platform: FastAPI over SQLite, for trying the console."""
