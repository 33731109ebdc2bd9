# syntax=docker/dockerfile:1
# A small image for a Python web service, built in two stages.

ARG PYTHON_VERSION=3.12

FROM python:${PYTHON_VERSION}-slim AS build
WORKDIR /src
# Dependencies first, so that a change to the code reuses this layer.
COPY requirements.txt .
RUN pip wheel --no-cache-dir --wheel-dir /wheels -r requirements.txt
COPY . .
RUN python -m compileall -q app

FROM python:${PYTHON_VERSION}-slim
LABEL org.opencontainers.image.title="notes-service" \
      org.opencontainers.image.licenses="MIT"
ENV PYTHONUNBUFFERED=1 \
    PORT=8080
RUN useradd --system --create-home app \
    && mkdir -p /var/lib/notes \
    && chown app /var/lib/notes
COPY --from=build /wheels /wheels
RUN pip install --no-cache-dir /wheels/* && rm -rf /wheels
COPY --from=build --chown=app /src/app /opt/app
USER app
WORKDIR /opt/app
VOLUME ["/var/lib/notes"]
EXPOSE 8080
HEALTHCHECK --interval=30s --timeout=3s \
    CMD python -c "import urllib.request; urllib.request.urlopen('http://localhost:8080/health')"
STOPSIGNAL SIGTERM
ENTRYPOINT ["python", "-m", "app"]
CMD ["--workers", "2"]
